"""A throw-away SMTP server on loopback for the mail tests, and the certificates it serves.

  smtp_server.py certs DIR
      Writes two unrelated CAs (ca.crt, other-ca.crt) and a server certificate signed by ca.crt
      (server.crt/server.key) for the names given with --name, using the openssl command.
  smtp_server.py serve --mode smtps|starttls|plain --cert C --key K --password P --out DIR
      Listens on a free 127.0.0.1 port and prints "PORT <n>" once it accepts connections.
      smtps: TLS from the first byte. starttls: STARTTLS offered and required before anything else.
      plain: no TLS at all, and AUTH offered in clear, to show the client refuses it.

Everything a session does is appended to DIR/commands.log ("EHLO", "STARTTLS", "AUTH <user>",
"MAIL", "RCPT", "DATA"), so a test can show what a refused client never sent. Message n is saved as
n.eml (raw bytes), n.decoded/ (subject.txt, body.txt, one file per attachment, read back through
Python's own MIME parser) and last n.envelope (lines "from X", "rcpt X", "auth X", "tls MODE").
"""

import argparse
import asyncio
import email
import email.header
import email.policy
import os
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def make_certs(folder, names):
    os.makedirs(folder, exist_ok=True)

    def run(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    ca_ext = ["-addext", "basicConstraints=critical,CA:TRUE",
              "-addext", "keyUsage=critical,keyCertSign,cRLSign"]
    for stem, cn in (("ca", "Fieldwise Test CA"), ("other-ca", "Unrelated Test CA")):
        run("req", "-x509", *ec, "-keyout", stem + ".key", "-out", stem + ".crt", "-days", "2",
            "-subj", "/CN=" + cn, *ca_ext)
    run("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=" + names[0])
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
        f.write("subjectAltName=" + ",".join("DNS:" + n for n in names) + "\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
        "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.crt")


class Recorder:
    def __init__(self, out, mode):
        self.out = out
        self.mode = mode
        self.count = 0

    def log(self, line):
        with open(os.path.join(self.out, "commands.log"), "a") as f:
            f.write(line + "\n")

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.log("EHLO")
        session.host_name = hostname
        return responses

    def handle_STARTTLS(self, server, session, envelope):  # aiosmtpd calls this one unawaited
        self.log("STARTTLS")
        return True

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.log("MAIL")
        envelope.mail_from = address
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        self.log("RCPT")
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.log("DATA")
        self.count += 1
        stem = os.path.join(self.out, str(self.count))
        with open(stem + ".eml", "wb") as f:
            f.write(envelope.content)
        self.decode(envelope.content, stem + ".decoded")
        if self.mode == "smtps":
            tls = "implicit"
        elif server._tls_protocol is not None:
            tls = "starttls"
        else:
            tls = "none"
        user = session.auth_data.login.decode() if session.authenticated else ""
        lines = ["from " + envelope.mail_from]
        lines += ["rcpt " + r for r in envelope.rcpt_tos]
        lines += ["auth " + user, "tls " + tls]
        with open(stem + ".tmp", "w") as f:
            f.write("\n".join(lines) + "\n")
        os.rename(stem + ".tmp", stem + ".envelope")
        return "250 Message accepted"

    @staticmethod
    def decode(raw, folder):
        os.makedirs(folder)
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        with open(os.path.join(folder, "subject.txt"), "w", encoding="utf-8") as f:
            f.write(str(msg["Subject"] or ""))
        for part in msg.walk():
            if part.is_multipart():
                continue
            name = part.get_filename()
            if name:
                with open(os.path.join(folder, "attach-" + os.path.basename(name)), "wb") as f:
                    f.write(part.get_payload(decode=True))
            elif part.get_content_type() == "text/plain":
                with open(os.path.join(folder, "body.txt"), "w", encoding="utf-8") as f:
                    f.write(part.get_content().replace("\r\n", "\n"))


def serve(args):
    recorder = Recorder(args.out, args.mode)
    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.password.decode() == args.password
        recorder.log("AUTH " + (auth_data.login.decode() if ok else "refused"))
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    def factory():
        return SMTP(recorder, hostname="test.invalid", authenticator=authenticate,
                    tls_context=context if args.mode == "starttls" else None,
                    require_starttls=args.mode == "starttls",
                    auth_require_tls=args.mode == "starttls", timeout=10)

    async def main():
        server = await asyncio.get_running_loop().create_server(
            factory, host="127.0.0.1", port=0, ssl=context if args.mode == "smtps" else None)
        print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
        await server.serve_forever()

    asyncio.run(main())


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    certs = sub.add_parser("certs")
    certs.add_argument("dir")
    certs.add_argument("--name", action="append", required=True)
    srv = sub.add_parser("serve")
    srv.add_argument("--mode", choices=["smtps", "starttls", "plain"], required=True)
    srv.add_argument("--cert")
    srv.add_argument("--key")
    srv.add_argument("--password", default="")
    srv.add_argument("--out", required=True)
    args = parser.parse_args()
    if args.command == "certs":
        make_certs(args.dir, args.name)
    else:
        serve(args)


if __name__ == "__main__":
    sys.exit(main())
