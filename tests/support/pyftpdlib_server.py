"""Test FTP server: one user on a given root, on 127.0.0.1 (or --address), port chosen by the system.

Prints "READY <port>" once it accepts connections.
"""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--perm", default="elradfmwMT")
    parser.add_argument("--passive-ports", default="")
    parser.add_argument("--rate", type=int, default=0, help="bytes per second on data connections")
    parser.add_argument("--certificate", default="", help="certificate and key (PEM): TLS required")
    parser.add_argument("--refuse", default="", help="commands answered as unknown, comma-separated")
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=args.perm)

    base = FTPHandler
    if args.certificate:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler

    refused = set(filter(None, args.refuse.split(",")))

    class Handler(base):
        # SITE PSWD <old> <new>, as servers that let users change their password offer it.
        proto_cmds = dict(base.proto_cmds)
        proto_cmds["SITE PSWD"] = dict(perm=None, auth=True, arg=True,
                                       help="Syntax: SITE PSWD <SP> old new (change password).")

        proto_cmds = {name: info for name, info in proto_cmds.items() if name not in refused}

        def ftp_SITE_PSWD(self, line):
            old, _, new = line.partition(" ")
            user = self.authorizer.user_table[self.username]
            if old != user["pwd"] or not new:
                self.respond("530 Password not changed.")
                return
            user["pwd"] = new
            self.respond("200 Password changed.")

    if args.certificate:
        Handler.certfile = args.certificate
        Handler.tls_control_required = True
        Handler.tls_data_required = True

    Handler.authorizer = authorizer
    Handler.banner = "pyftpdlib test server ready."
    # Refused logins are answered at once; the default delay only slows the tests.
    Handler.auth_failed_timeout = 0.01
    if args.passive_ports:
        low, high = (int(p) for p in args.passive_ports.split("-"))
        Handler.passive_ports = range(low, high + 1)
    if args.rate > 0:
        class Throttled(ThrottledDTPHandler):
            read_limit = args.rate
            write_limit = args.rate
        Handler.dtp_handler = Throttled

    server = FTPServer((args.address, 0), Handler)
    print("READY %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
