"""Command-line arguments of the end-to-end test scripts: the built programs."""

import argparse
import os
import sys
import unittest

import tmux_harness

programs = argparse.Namespace()


def main() -> None:
    """Reads --rur-s, --keyprobe and --make-daten (paths relative to the
    directory the script is started in, or absolute), then runs the script's
    unittest cases. Exits 77 (skipped) when tmux is not installed."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--rur-s", dest="rur_s", required=True)
    parser.add_argument("--keyprobe", required=True)
    parser.add_argument("--make-daten", dest="make_daten", required=True)
    arguments, rest = parser.parse_known_args()
    # The tests start the programs from directories of their own.
    vars(programs).update({name: os.path.abspath(path) for name, path in vars(arguments).items()})
    if not tmux_harness.tmux_available():
        print("tmux is not installed; skipped")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
