#!/bin/busybox sh
# PID 1 of the test machine. Sets up a minimal system, loads the PC speaker
# driver, then takes one command a line from the serial line:
#   run NAME   start /NAME on tty1 as the only program there (TERM=linux)
#   wait       wait until it ends and report its exit status
#   kill       end it (SIGKILL) and report that
#   signal SIG send it signal SIG (STOP, TERM, CONT, ...)
#   mark TEXT  clear tty1 and write TEXT there, as a shell after it would
#   off        power the machine off
# Every answer is a line starting with "@@ " so the driver can tell it from
# the kernel's messages.
/bin/busybox mkdir -p /proc /sys /dev /tmp /bin /sbin /usr/bin /usr/sbin
/bin/busybox --install -s
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev 2>/dev/null

for module in /modules/*.ko; do
    [ -e "$module" ] && insmod "$module"
done

# The driver's commands are not echoed back among the answers.
stty -echo </dev/ttyS0 2>/dev/null

export TERM=linux LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME=/root PATH=/bin:/sbin:/usr/bin:/usr/sbin
mkdir -p /root
cd /scratch

# tty1 stays open here, as the login shell keeps it open behind a program:
# what a program leaves in its terminal stays there for what follows.
exec 3>/dev/tty1

echo "@@ ready $(cut -d' ' -f1 /proc/uptime)" >/dev/ttyS0
pid=""
while read -r command name </dev/ttyS0; do
    case "$command" in
    run)
        # A fresh screen in the default colours, then the program with tty1 as
        # its controlling terminal.
        printf '\033[0m\033[H\033[2J' >/dev/tty1
        setsid -c "/$name" </dev/tty1 >/dev/tty1 2>/dev/ttyS0 &
        pid=$!
        echo "@@ started $name" >/dev/ttyS0
        ;;
    wait)
        wait "$pid"
        echo "@@ ended $?" >/dev/ttyS0
        pid=""
        ;;
    kill)
        [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        echo "@@ killed" >/dev/ttyS0
        pid=""
        ;;
    signal)
        [ -n "$pid" ] && kill -"$name" "$pid" 2>/dev/null
        echo "@@ signalled $name" >/dev/ttyS0
        ;;
    mark)
        # In the background: a console still held would hold this shell too.
        printf '\033[H\033[2J%s' "$name" >/dev/tty1 &
        echo "@@ marked" >/dev/ttyS0
        ;;
    off)
        echo "@@ off" >/dev/ttyS0
        poweroff -f
        ;;
    "") ;;
    *)
        echo "@@ unknown $command" >/dev/ttyS0
        ;;
    esac
done
echo "@@ serial line closed" >/dev/ttyS0
poweroff -f
