"""rur-s in a real terminal: its screen as the terminal shows it (glyphs and
colours), the end by ESC at the prompt with exit status 3, the cursor left at
row 23, and the screen still there after the program."""

import unittest

import e2e_fixtures
from e2e_fixtures import CANCELLED, PROMPT, start_rur_s

BRIGHT_YELLOW = 11  # SGR 93
BLUE = 4            # SGR 44


class Screen(unittest.TestCase):
    def test_screen_in_yellow_on_blue_stays_after_esc_ends_the_program(self):
        tmux = start_rur_s(self)
        top = tmux.cells()[0]
        self.assertEqual(top[0].char, "╔")
        for cell in top:
            self.assertEqual((cell.fg, cell.bg), (BRIGHT_YELLOW, BLUE))
        text = "\n".join(tmux.screen())
        for glyph in "╔═╗║╚╝╠╣╦▒█▀ü":
            self.assertIn(glyph, text)

        tmux.send_keys("Escape")
        self.assertEqual(tmux.wait_exit(), CANCELLED)
        rows = tmux.screen()
        self.assertEqual(rows[0][0], "╔")
        self.assertIn("V E L D A", rows[2])
        self.assertEqual(rows[23].strip(), "")
        self.assertEqual(tmux.cursor(), (23, 1))
        self.assertEqual(tmux.query("#{cursor_flag}"), "1")
        self.assertEqual(tmux.query("#{alternate_on}"), "0")

    def test_classic_80_by_24_terminal_works_fully(self):
        tmux = start_rur_s(self, height=24)
        rows = tmux.screen()
        self.assertEqual(rows[0][0], "╔")
        self.assertIn(PROMPT, rows[23])
        tmux.send_keys("Escape")
        self.assertEqual(tmux.wait_exit(), CANCELLED)
        self.assertEqual(tmux.cursor(), (23, 1))


if __name__ == "__main__":
    e2e_fixtures.main()
