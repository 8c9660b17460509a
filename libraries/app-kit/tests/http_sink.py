#!/usr/bin/env python3
# A scripted HTTP server for the analytics tests, on an ephemeral loopback port. It prints
# "PORT <n>", then one JSON line per request as it arrives: method, path, headers, body and, when
# a salt is given, whether the body's "checksum256" matches. POSTs to /i are answered from the
# script's list in turn (the last one repeats); GET routes:
#   /redirect/<n>  302 to /redirect/<n-1>; /redirect/0 answers 200 "done"
#   /status/<code> that status with the body "body"
#   /size/<n>      n bytes with a Content-Length
#   /unknown/<n>   n bytes without a Content-Length (the end of the body is the closed connection)
#   /hold/<name>   a Content-Length of 1000000, ten bytes, then waits until the client goes away
#   /o/...         answered from the script's "get_answers" list in turn (the last one repeats)
#   anything else  200 "ok"
import hashlib
import http.server
import json
import sys
import threading
import urllib.parse

script = json.loads(sys.argv[1]) if len(sys.argv) > 1 else {}
print_lock = threading.Lock()


class Answers:
    """A scripted list of answers handed out in turn; the last one repeats."""

    def __init__(self, answers):
        self.answers = answers
        self.index = 0
        self.lock = threading.Lock()

    def next(self):
        with self.lock:
            answer = self.answers[min(self.index, len(self.answers) - 1)]
            self.index += 1
            return answer


post_answers = Answers(script.get("answers", [{"status": 200, "body": "{\"result\": \"Success\"}"}]))
get_answers = Answers(script.get("get_answers", [{"status": 200, "body": "{}"}]))
salt = script.get("salt")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *arguments):
        pass

    def report(self, body):
        record = {"method": self.command, "path": self.path, "headers": dict(self.headers.items()),
                  "body": body.decode("utf-8", "replace")}
        if salt is not None:
            text = record["body"]
            cut = text.rfind("&checksum256=")
            record["checksumOk"] = cut >= 0 and hashlib.sha256(
                (text[:cut] + salt).encode()).hexdigest() == text[cut + len("&checksum256="):]
        with print_lock:
            print(json.dumps(record), flush=True)

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if body is not None:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body:
            self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.report(self.rfile.read(length))
        answer = post_answers.next()
        if answer.get("drop"):
            self.close_connection = True
            return
        self.answer(answer.get("status", 200), answer.get("body", "").encode())

    def do_GET(self):
        self.report(b"")
        parts = urllib.parse.urlsplit(self.path).path.strip("/").split("/")
        route, argument = parts[0], (parts[1] if len(parts) > 1 else "")
        if route == "o":
            answer = get_answers.next()
            self.answer(answer.get("status", 200), answer.get("body", "").encode())
        elif route == "redirect":
            count = int(argument)
            if count == 0:
                self.answer(200, b"done")
            else:
                self.answer(302, b"", [("Location", "/redirect/%d" % (count - 1))])
        elif route == "status":
            self.answer(int(argument), b"" if argument == "204" else b"body")
        elif route == "size":
            self.answer(200, b"x" * int(argument))
        elif route == "unknown":
            self.send_response(200)
            self.end_headers()
            self.wfile.write(b"y" * int(argument))
        elif route == "hold":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.connection.settimeout(30)
            try:
                while self.connection.recv(1024):
                    pass
            except OSError:
                pass
        else:
            self.answer(200, b"ok")


class Server(http.server.ThreadingHTTPServer):
    # A client that goes away mid-answer (a cancelled download, a stopped destination) is no error.
    def handle_error(self, request, client_address):
        pass


server = Server(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
