#!/usr/bin/env python3
"""A small SMTP relay on 127.0.0.1 for the mail tests.

Prints its port on the first line of standard output, then serves until killed (also a
stand-in relay for trying the kiosk's composer: --port 2525 --out /tmp/mails). Every
connection appends a line to OUT/connections; every accepted message is parsed with the
standard library's e-mail parser and written as OUT/<n>.json, its attachments beside it as
OUT/<n>-<file name>.
"""
import argparse
import base64
import email
import email.policy
import json
import os
import socketserver
import sys
import threading

counter_lock = threading.Lock()
counter = [0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--refuse", action="append", default=[], help="a recipient answered with 550")
    parser.add_argument("--login", help="USER:PASSWORD the relay asks for (AUTH PLAIN)")
    parser.add_argument("--port", type=int, default=0, help="the port (default: any free one)")
    args = parser.parse_args()

    class Session(socketserver.StreamRequestHandler):
        def reply(self, text):
            self.wfile.write((text + "\r\n").encode())
            self.wfile.flush()

        def handle(self):
            with open(os.path.join(args.out, "connections"), "a") as log:
                log.write("connection\n")
            self.reply("220 relay.test ESMTP")
            sender, recipients, user = None, [], None
            while True:
                line = self.rfile.readline()
                if not line:
                    return
                command = line.decode("utf-8", "replace").rstrip("\r\n")
                verb = command[:4].upper()
                if verb == "EHLO":
                    self.reply("250-relay.test")
                    if args.login:
                        self.reply("250-AUTH PLAIN")
                    self.reply("250 8BITMIME")
                elif verb == "HELO":
                    self.reply("250 relay.test")
                elif verb == "AUTH":
                    parts = command.split()
                    token = parts[2] if len(parts) > 2 else None
                    if token is None:
                        self.reply("334 ")
                        token = self.rfile.readline().decode().strip()
                    fields = base64.b64decode(token).split(b"\0")
                    if args.login and b":".join(fields[1:]).decode() == args.login:
                        user = fields[1].decode()
                        self.reply("235 2.7.0 accepted")
                    else:
                        self.reply("535 5.7.8 refused")
                elif verb == "MAIL":
                    if args.login and not user:
                        self.reply("530 5.7.0 log in first")
                    else:
                        sender = command.split(":", 1)[1].strip()
                        recipients = []
                        self.reply("250 ok")
                elif verb == "RCPT":
                    address = command.split(":", 1)[1].strip().strip("<>")
                    if address in args.refuse:
                        self.reply("550 5.1.1 no such mailbox")
                    else:
                        recipients.append(address)
                        self.reply("250 ok")
                elif verb == "DATA":
                    self.reply("354 go on")
                    data = bytearray()
                    while True:
                        chunk = self.rfile.readline()
                        if chunk in (b".\r\n", b""):
                            break
                        data += chunk[1:] if chunk.startswith(b"..") else chunk
                    store(args.out, sender, recipients, user, bytes(data))
                    self.reply("250 queued")
                elif verb == "QUIT":
                    self.reply("221 bye")
                    return
                else:
                    self.reply("250 ok")

    socketserver.ThreadingTCPServer.allow_reuse_address = True
    server = socketserver.ThreadingTCPServer(("127.0.0.1", args.port), Session)
    print(server.server_address[1], flush=True)
    server.serve_forever()


def store(out, sender, recipients, user, data):
    with counter_lock:
        counter[0] += 1
        number = counter[0]
    message = email.message_from_bytes(data, policy=email.policy.default)
    body = message.get_body(preferencelist=("plain",))
    record = {
        "mail_from": sender,
        "rcpt_to": recipients,
        "login": user,
        "from": str(message["From"]),
        "to": str(message["To"]),
        "subject": str(message["Subject"]),
        "has_date": message["Date"] is not None,
        "body": body.get_content() if body is not None else None,
        "body_type": body.get_content_type() if body is not None else None,
        "attachments": [],
    }
    for part in message.iter_attachments():
        name = part.get_filename()
        path = os.path.join(out, "%d-%s" % (number, name))
        with open(path, "wb") as file:
            file.write(part.get_payload(decode=True))
        record["attachments"].append({"filename": name, "content_type": part.get_content_type(), "path": path})
    with open(os.path.join(out, "%d.json.part" % number), "w") as file:
        json.dump(record, file)
    os.rename(os.path.join(out, "%d.json.part" % number), os.path.join(out, "%d.json" % number))


if __name__ == "__main__":
    sys.exit(main())
