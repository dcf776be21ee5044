#!/usr/bin/env python3
"""The real program in a window under Xvfb, answered from its terminal (a pty):
n and Esc at the music question typed in the terminal, Ctrl+C and SIGTERM while
it waits; after each way out the terminal has its settings back.
usage: terminal_keys_test.py KORVALE2. Exits 77 (skipped) without Xvfb."""
import fcntl, os, select, shutil, signal, subprocess, sys, tempfile, termios, time

korvale2 = os.path.realpath(sys.argv[1])
if not shutil.which("Xvfb"):
    print("SKIP: Xvfb is not installed")
    sys.exit(77)
# Xvfb picks a free display and names it once it takes clients; -noreset keeps it
# from resetting between the sessions, when a program starting then finds none.
ready_read, ready_write = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(ready_write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                         "-noreset"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=[ready_write])
os.close(ready_write)
with os.fdopen(ready_read) as ready:
    display = ":" + ready.readline().strip()
if display == ":":
    print("FAIL: Xvfb did not start")
    sys.exit(1)
work = tempfile.mkdtemp()
env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=work, XDG_DATA_DIRS=work,
           ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
failures = 0


def fail(message):
    global failures
    failures += 1
    print("FAIL: " + message)


def session(name, act, want_code, want_text):
    """Starts the program on a fresh pty as its controlling terminal, waits for the
    question, does `act(master, process)`, and checks the end."""
    master, slave = os.openpty()
    before = termios.tcgetattr(slave)

    def take_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    process = subprocess.Popen([korvale2, os.path.join(work, "missing.dat")], cwd=work, env=env, stdin=slave,
                               stdout=slave, stderr=slave, preexec_fn=take_terminal)
    output = b""

    def read_until(text, seconds):
        nonlocal output
        end = time.time() + seconds
        while text not in output and time.time() < end:
            if select.select([master], [], [], 0.1)[0]:
                try:
                    output += os.read(master, 4096)
                except OSError:
                    break
        return text in output

    # Waits of up to a minute: a loaded machine or a sanitizer build is slow to start.
    if not read_until(b"Adlib-muze", 60):
        fail("%s: no question: %r" % (name, output))
        process.kill()
    else:
        time.sleep(0.3)
        act(master, process)
        try:
            code = process.wait(60)
        except subprocess.TimeoutExpired:
            process.kill()
            code = None
        read_until(b"\0", 0.5)  # the rest of the output
        if code != want_code or want_text not in output:
            fail("%s: exit %s, output %r" % (name, code, output))
        after = termios.tcgetattr(slave)
        if after[3] != before[3] or after[0] != before[0] or after[6] != before[6]:
            fail("%s: the terminal's settings were not given back" % name)
    os.close(master)
    os.close(slave)


try:
    session("n typed in the terminal", lambda m, p: os.write(m, b"n"), 2, b"N\r\nRuntime error 2 at")
    session("Esc typed in the terminal", lambda m, p: os.write(m, b"\x1b"), 0, b"ESC pressed...")
    session("Ctrl+C in the terminal", lambda m, p: os.write(m, b"\x03"), 0, b"Adlib-muze")
    session("SIGTERM", lambda m, p: p.send_signal(signal.SIGTERM), 0, b"Adlib-muze")
    session("SIGHUP", lambda m, p: p.send_signal(signal.SIGHUP), -signal.SIGHUP, b"Adlib-muze")
finally:
    xvfb.kill()
    shutil.rmtree(work)
print("%d passed, %d failed" % (1 if failures == 0 else 0, failures))
sys.exit(1 if failures else 0)
