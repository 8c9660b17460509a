// An independent WebSocket client against the server's two kinds of endpoint. Prints one line
// per check and exits non-zero on the first that fails.
// Usage: node ws_client.mjs <insecure port> <secure port>
import WebSocket from 'ws';

const [insecurePort, securePort] = process.argv.slice(2);
const fail = (what) => { console.log(`failed: ${what}`); process.exit(1); };
const timer = setTimeout(() => fail('time-out'), 20000);

// Class identification of the root block (object 100) as one OCP.1 command PDU.
const command = Buffer.from([0x3b, 0, 1, 0, 0, 0, 26, 1, 0, 1, 0, 0, 0, 17, 0, 0, 0, 7, 0, 0, 0, 100, 0, 1, 0, 1, 0]);

function insecure() {
  return new Promise((resolve) => {
    const ws = new WebSocket(`ws://127.0.0.1:${insecurePort}/any/path`);
    let step = 0;
    ws.on('open', () => {
      ws.send(command.subarray(0, 5), { binary: true, fin: false });
      ws.send(command.subarray(5, 12), { binary: true, fin: false });
      ws.send(command.subarray(12), { binary: true, fin: true });
    });
    ws.on('message', (data, isBinary) => {
      if (step !== 0 || !isBinary || data[0] !== 0x3b || data[7] !== 3) fail('OCP.1 answer to a fragmented message');
      console.log('fragmented binary message answered');
      step = 1;
      ws.ping(Buffer.from('abc'));
    });
    ws.on('pong', (data) => {
      if (step !== 1 || data.toString() !== 'abc') fail('pong');
      console.log('pong carries the ping payload');
      step = 2;
      ws.close(1000);
    });
    ws.on('close', (code) => {
      if (step !== 2) fail(`early close ${code}`);
      // 1006: the socket ended without a close frame from the server.
      if (code !== 1006) fail(`close code ${code}`);
      console.log('closed without a close frame');
      resolve();
    });
    ws.on('error', (e) => fail(`insecure: ${e.message}`));
  });
}

function secureRefused() {
  return new Promise((resolve) => {
    const ws = new WebSocket(`ws://127.0.0.1:${securePort}/${'b'.repeat(64)}`);
    ws.on('unexpected-response', (request, response) => {
      if (response.statusCode !== 404) fail(`status ${response.statusCode}`);
      console.log('unknown key refused with 404');
      request.destroy();
      resolve();
    });
    ws.on('open', () => fail('secure upgrade accepted'));
    ws.on('error', () => {});
  });
}

await insecure();
await secureRefused();
clearTimeout(timer);
