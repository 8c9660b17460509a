// An independent phone: pairing payloads and the secure endpoint's encrypted stream, written on
// libsodium-wrappers. Prints its payloads and one line per check; exits non-zero on a failure.
// Usage: node secure_client.mjs <secure port> <server public key hex> <phone secret key hex> <QR data hex>
import WebSocket from 'ws';
import _sodium from 'libsodium-wrappers';

await _sodium.ready;
const sodium = _sodium;
const [port, serverKeyHex, phoneSecretHex, qrHex] = process.argv.slice(2);
const fail = (what) => { console.log(`failed: ${what}`); process.exit(1); };
setTimeout(() => fail('time-out'), 30000).unref();

const serverKey = sodium.from_hex(serverKeyHex);
const phoneSecret = sodium.from_hex(phoneSecretHex);
const phoneKey = sodium.crypto_scalarmult_base(phoneSecret);

// Pairing: the boxed name of the approval request, and the answer to the QR code.
const nameNonce = sodium.randombytes_buf(24);
const boxedName = sodium.crypto_box_easy(sodium.from_string('Pixel'), nameNonce, serverKey, phoneSecret);
console.log(`name ${sodium.to_hex(nameNonce)}${sodium.to_hex(boxedName)}`);
const qr = sodium.from_hex(qrHex);
const challenge = sodium.crypto_box_open_easy(qr.subarray(24), qr.subarray(0, 24), serverKey, phoneSecret);
const answerNonce = sodium.randombytes_buf(24);
const answer = sodium.crypto_box_easy(challenge, answerNonce, serverKey, phoneSecret);
console.log(`answer ${sodium.to_hex(answerNonce)}${sodium.to_hex(answer)}`);

// The phone runs the client side of the key exchange; its receive key keys both directions.
const { sharedRx: key } = sodium.crypto_kx_client_session_keys(phoneKey, phoneSecret, serverKey);
const { MESSAGE, FINAL } = { MESSAGE: sodium.crypto_secretstream_xchacha20poly1305_TAG_MESSAGE,
  FINAL: sodium.crypto_secretstream_xchacha20poly1305_TAG_FINAL };

function record(state, plaintext, tag = MESSAGE) {
  const c = sodium.crypto_secretstream_xchacha20poly1305_push(state, plaintext, null, tag);
  return Buffer.concat([Buffer.from([c.length >> 8, c.length & 255]), Buffer.from(c)]);
}

// One connection: calls `onRecord(plaintext, session)` for each record the server sends, and
// `onClose()` when the socket ends.
function session(onRecord, onClose) {
  const ws = new WebSocket(`ws://127.0.0.1:${port}/${sodium.to_hex(phoneKey)}`);
  let incoming = Buffer.alloc(0);
  let pull = null;
  const push = sodium.crypto_secretstream_xchacha20poly1305_init_push(key);
  const s = { ws, push: push.state, header: Buffer.from(push.header) };
  ws.on('message', (data) => {
    incoming = Buffer.concat([incoming, data]);
    if (pull === null) {
      if (incoming.length < 24) return;
      pull = sodium.crypto_secretstream_xchacha20poly1305_init_pull(incoming.subarray(0, 24), key);
      incoming = incoming.subarray(24);
    }
    while (incoming.length >= 2) {
      const n = incoming.readUInt16BE(0);
      if (incoming.length < 2 + n) break;
      const opened = sodium.crypto_secretstream_xchacha20poly1305_pull(pull, incoming.subarray(2, 2 + n), null);
      if (!opened || opened.tag !== MESSAGE) fail('server record');
      incoming = incoming.subarray(2 + n);
      onRecord(Buffer.from(opened.message), s);
    }
  });
  ws.on('close', () => onClose());
  ws.on('error', () => {});
  return s;
}

// Class identification of the root block (object 100) as one OCP.1 command PDU.
const command = Buffer.from([0x3b, 0, 1, 0, 0, 0, 26, 1, 0, 1, 0, 0, 0, 17, 0, 0, 0, 7, 0, 0, 0, 100, 0, 1, 0, 1, 0]);

await new Promise((resolve) => {
  const own = Buffer.from(sodium.randombytes_buf(32));
  let step = 0;
  let serverChallenge;
  session((plaintext, s) => {
    if (step === 0) {
      if (plaintext.length !== 32) fail('server challenge');
      serverChallenge = plaintext;
      step = 1;
      s.ws.send(Buffer.concat([s.header, record(s.push, own)]));
    } else if (step === 1) {
      if (!plaintext.equals(own)) fail('echo');
      console.log('challenge echoed');
      step = 2;
      s.ws.send(Buffer.concat([record(s.push, serverChallenge), record(s.push, command)]));
    } else if (step === 2) {
      if (plaintext[0] !== 0x3b || plaintext[7] !== 3) fail('OCP.1 answer');
      console.log('OCP.1 answered');
      step = 3;
      s.ws.terminate();
    }
  }, () => { if (step !== 3) fail(`closed at step ${step}`); resolve(); });
});

const refused = [
  ['a changed byte', (s) => { const r = record(s.push, sodium.randombytes_buf(32)); r[10] ^= 1; return r; }],
  ['the final tag', (s) => record(s.push, sodium.randombytes_buf(32), FINAL)],
  ['N = 17', () => Buffer.concat([Buffer.from([0, 17]), Buffer.alloc(17)])],
  ['N = 1301', () => Buffer.concat([Buffer.from([5, 21]), Buffer.alloc(1301)])],
  ['the reflected challenge', (s, serverChallenge) => record(s.push, serverChallenge)],
];
for (const [name, bad] of refused) {
  await new Promise((resolve) => {
    let records = 0;
    session((plaintext, s) => {
      records += 1;
      if (records > 1) fail(`${name}: answered`);
      s.ws.send(Buffer.concat([s.header, bad(s, plaintext)]));
    }, () => { console.log(`closed: ${name}`); resolve(); });
  });
}
