#!/usr/bin/env python3
"""A contactless card on the virtual reader of vsmartcard (vpcd): connecting to the reader's
port puts the card on the reader, ending this program takes it off.

Every message is a 2-byte big-endian length and its bytes. A 1-byte message is a control
code (0 power off, 1 power on, 2 reset, 4 ask for the ATR); anything longer is a command
(APDU). The card answers "get UID" (FF CA 00 00 ..) with its identifier and 90 00, or with the
status word given instead; anything else with 6D 00 (instruction not supported).

usage: fake_card.py UID_HEX [--port N] [--status HEX4]
"""

import argparse
import socket
import struct
import sys
import time

ATR = bytes.fromhex("3B8F8001804F0CA000000306030001000000006A")


def receive(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def send(sock, payload):
    sock.sendall(struct.pack(">H", len(payload)) + payload)


def answer(command, uid, status):
    if command[:2] == b"\xff\xca":
        return (uid + b"\x90\x00") if status is None else status
    return b"\x6d\x00"


def connect(port):
    # The reader's port may not be listening yet right after pcscd starts.
    for _ in range(100):
        try:
            return socket.create_connection(("127.0.0.1", port))
        except OSError:
            time.sleep(0.05)
    sys.exit("no virtual reader on port %d" % port)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("uid")
    parser.add_argument("--port", type=int, default=35963)
    parser.add_argument("--status", help="status word to answer get UID with, as 6A82")
    args = parser.parse_args()
    uid = bytes.fromhex(args.uid)
    status = bytes.fromhex(args.status) if args.status else None
    sock = connect(args.port)
    try:
        while True:
            (length,) = struct.unpack(">H", receive(sock, 2))
            message = receive(sock, length)
            if length == 1:
                if message[0] == 4:
                    send(sock, ATR)
            else:
                send(sock, answer(message, uid, status))
    except (EOFError, ConnectionError):
        pass


if __name__ == "__main__":
    main()
