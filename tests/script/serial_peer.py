#!/usr/bin/env python3
"""The far end of a serial line for the port tests: makes a pseudo-terminal pair, prints the
device the runtime is to open, then plays one part until its standard input closes.

  serial_peer.py echo    sends back every byte it receives
  serial_peer.py burst   after a line "go" on standard input, sends bytes 0..255 over and over
"""
import os
import select
import sys
import tty


def main():
    mode = sys.argv[1]
    master, slave = os.openpty()
    tty.setraw(slave)
    os.set_blocking(master, False)
    print(os.ttyname(slave), flush=True)
    stdin = sys.stdin.fileno()
    sending = False
    chunk = bytes(range(256)) * 16
    while True:
        writers = [master] if sending else []
        readable, writable, _ = select.select([master, stdin], writers, [], 0.5)
        if stdin in readable:
            line = os.read(stdin, 100)
            if not line:
                break
            sending = mode == "burst" and b"go" in line
        if master in readable:
            try:
                data = os.read(master, 4096)
            except OSError:
                data = b""
            if data and mode == "echo":
                os.write(master, data)
        if master in writable:
            try:
                os.write(master, chunk)
            except OSError:
                pass
    os.close(slave)
    os.close(master)


if __name__ == "__main__":
    main()
