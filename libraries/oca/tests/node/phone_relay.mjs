// An independent phone: pairs with the server over the insecure endpoint, runs the secure
// endpoint's challenge, and then hands the encrypted stream to a stock AES70 controller (the
// `aes70` package), which sees a plain WebSocket. Prints one line per step; exits non-zero on a
// failure. Reads the QR code's data (hexadecimal) from standard input when it prints "scan".
// Usage: node phone_relay.mjs <insecure port> <secure port> <server public key hex> [check...]
// With PHONE_SECRET_KEY (hexadecimal) the phone is one the server has paired already: it takes that
// key and goes straight to the secure endpoint. With PHONE_ADDRESS it connects from that local
// address. With PHONE_ASK_AGAIN=<n> it is a stranger that never pairs, with n connections at once:
// each asks again on a new connection the moment it is answered or closed, printing
// "approval <answer>" ("closed" for a close) each time, until the stranger is ended.
// Checks, run in order on the controller: "version" prints "ocaVersion <n>"; "roles" prints
// "roles <role>,<role>..." for the root block's members; "rolemap" runs the controller's own
// discovery of the whole tree (its commands sent without waiting for answers) and prints
// "rolemap <objects> <milliseconds>"; "wait" prints "waiting" and goes on
// once a line arrives on standard input. Objects are named by their role path from the root
// (Inputs/1/Gain): "subscribe:<path>" prints "subscribed <path>", then "event <path> <property>
// <value>" for each PropertyChanged (a 4-byte value as float32, shorter ones as unsigned
// integers, others in hexadecimal); "gain:<path>:<dB>" sets a gain, "setting:<path>:<0|1>" a
// boolean actuator, each printing "<check> <path> ok" or "<check> <path> failed <status>";
// "readgain:<path>" prints "readgain <path> <dB>", the gain the server answers;
// "enabled:<path>" prints "enabled <path> true|false". Every record of the stream that carries
// notifications prints "record <notifications>" first.
import WebSocket from 'ws';
import _sodium from 'libsodium-wrappers';
import aes70 from 'aes70';
import { createInterface } from 'readline';

await _sodium.ready;
const sodium = _sodium;
const { RemoteDevice, WebSocketConnection } = aes70;
const [insecurePort, securePort, serverKeyHex, ...checks] = process.argv.slice(2);
const fail = (what) => { console.log(`failed: ${what}`); process.exit(1); };
setTimeout(() => fail('time-out'), 60000).unref();

const serverKey = sodium.from_hex(serverKeyHex);
const pairedSecret = process.env.PHONE_SECRET_KEY;
const { publicKey: phoneKey, privateKey: phoneSecret } = pairedSecret
  ? { publicKey: sodium.crypto_scalarmult_base(sodium.from_hex(pairedSecret)), privateKey: sodium.from_hex(pairedSecret) }
  : sodium.crypto_box_keypair();
const input = createInterface({ input: process.stdin });
const lines = input[Symbol.asyncIterator]();

// OCP.1 on the insecure endpoint, written by hand: the pairing agent is no standard class.
const agent = 4096;
function blob(bytes) {
  return Buffer.concat([Buffer.from([bytes.length >> 8, bytes.length & 255]), Buffer.from(bytes)]);
}
function command(handle, method, parameters, count) {
  const body = Buffer.alloc(17);
  body.writeUInt32BE(17 + parameters.length, 0);
  body.writeUInt32BE(handle, 4);
  body.writeUInt32BE(agent, 8);
  body.writeUInt16BE(method[0], 12);
  body.writeUInt16BE(method[1], 14);
  body.writeUInt8(count, 16);
  const header = Buffer.from([0x3b, 0, 1, 0, 0, 0, 0, 1, 0, 1]);
  header.writeUInt32BE(9 + body.length + parameters.length, 3);
  return Buffer.concat([header, body, parameters]);
}

// Sends the command and resolves with the first string of its response.
function ask(ws, handle, method, parameters) {
  return new Promise((resolve) => {
    const onMessage = (data) => {
      const pdu = Buffer.from(data);
      if (pdu[0] !== 0x3b || pdu[7] !== 3) return;
      for (let at = 10; at + 10 <= pdu.length; at += pdu.readUInt32BE(at)) {
        if (pdu.readUInt32BE(at + 4) !== handle) continue;
        ws.off('message', onMessage);
        const length = pdu.readUInt16BE(at + 10);
        resolve(pdu.subarray(at + 12, at + 12 + length).toString());
        return;
      }
    };
    ws.on('message', onMessage);
    ws.send(command(handle, method, parameters, 2));
  });
}

const connectInsecure = () => new WebSocket(`ws://127.0.0.1:${insecurePort}/`,
  process.env.PHONE_ADDRESS ? { localAddress: process.env.PHONE_ADDRESS } : {});
function askApproval(insecure) {
  const nameNonce = sodium.randombytes_buf(24);
  const boxedName = sodium.crypto_box_easy(sodium.from_string('Pixel'), nameNonce, serverKey, phoneSecret);
  return ask(insecure, 1, [3, 1],
    Buffer.concat([blob(phoneKey), blob(Buffer.concat([Buffer.from(nameNonce), Buffer.from(boxedName)]))]));
}

async function askAgainAndAgain() {
  for (;;) {
    const insecure = connectInsecure();
    const closed = new Promise((resolve) => { insecure.on('close', () => resolve('closed')); insecure.on('error', () => {}); });
    const opened = await Promise.race([new Promise((resolve) => insecure.on('open', () => resolve(true))), closed]);
    console.log(`approval ${opened === true ? await Promise.race([askApproval(insecure), closed]) : 'closed'}`);
    insecure.terminate();
  }
}
if (process.env.PHONE_ASK_AGAIN) {
  await Promise.all(Array.from({ length: Number(process.env.PHONE_ASK_AGAIN) }, askAgainAndAgain));
}

async function pair() {
  const insecure = connectInsecure();
  await new Promise((resolve) => { insecure.on('open', resolve); insecure.on('error', () => fail('insecure endpoint')); });
  const approval = await askApproval(insecure);
  console.log(`approval ${approval}`);
  if (approval !== 'approved') process.exit(1);
  console.log('scan');
  const qr = sodium.from_hex((await lines.next()).value.trim());
  const challenge = sodium.crypto_box_open_easy(qr.subarray(24), qr.subarray(0, 24), serverKey, phoneSecret);
  const answerNonce = sodium.randombytes_buf(24);
  const answer = sodium.crypto_box_easy(challenge, answerNonce, serverKey, phoneSecret);
  const verdict = await ask(insecure, 2, [3, 2], blob(Buffer.concat([Buffer.from(answerNonce), Buffer.from(answer)])));
  console.log(`qr ${verdict}`);
  insecure.close();
  if (verdict !== 'approved') process.exit(1);
}
if (!pairedSecret) await pair();

// The secure endpoint: the phone's receive key of the key exchange keys both directions.
const { sharedRx: key } = sodium.crypto_kx_client_session_keys(phoneKey, phoneSecret, serverKey);
const MESSAGE = sodium.crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
const secure = new WebSocket(`ws://127.0.0.1:${securePort}/${sodium.to_hex(phoneKey)}`);
const push = sodium.crypto_secretstream_xchacha20poly1305_init_push(key);
// A record holds at most 1283 bytes of plaintext: longer writes are cut into several.
const largestChunk = 1283;
const record = (plaintext) => {
  const records = [];
  for (let at = 0; at < plaintext.length; at += largestChunk) {
    const chunk = plaintext.subarray(at, at + largestChunk);
    const sealed = sodium.crypto_secretstream_xchacha20poly1305_push(push.state, chunk, null, MESSAGE);
    records.push(Buffer.from([sealed.length >> 8, sealed.length & 255]), Buffer.from(sealed));
  }
  return Buffer.concat(records);
};
let pull = null;
let incoming = Buffer.alloc(0);
let onRecord = () => {};
secure.on('message', (data) => {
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
    onRecord(Buffer.from(opened.message));
  }
});
secure.on('close', () => console.log('closed'));
secure.on('error', () => fail('secure endpoint'));
await new Promise((resolve) => {
  const own = Buffer.from(sodium.randombytes_buf(32));
  let serverChallenge = null;
  onRecord = (plaintext) => {
    if (serverChallenge === null) {
      serverChallenge = plaintext;
      secure.send(Buffer.concat([Buffer.from(push.header), record(own)]));
    } else if (!plaintext.equals(own)) {
      fail('echo');
    } else {
      secure.send(record(serverChallenge));
      resolve();
    }
  };
});
console.log('secure');

// What the controller takes for a WebSocket: its messages are the stream's records.
const listeners = { message: [], close: [], error: [] };
const socket = {
  binaryType: 'arraybuffer',
  addEventListener: (type, listener) => listeners[type]?.push(listener),
  removeEventListener: () => {},
  send: (data) => secure.send(record(new Uint8Array(data))),
  close: () => secure.close(),
};
// The notifications of the record's OCP.1 PDUs (message type 2).
const notificationsIn = (plaintext) => {
  let count = 0;
  for (let at = 0; at + 10 <= plaintext.length && plaintext[at] === 0x3b; at += 1 + plaintext.readUInt32BE(at + 3)) {
    if (plaintext[at + 7] === 2) count += plaintext.readUInt16BE(at + 8);
  }
  return count;
};
onRecord = (plaintext) => {
  const notifications = notificationsIn(plaintext);
  if (notifications > 0) console.log(`record ${notifications}`);
  const data = plaintext.buffer.slice(plaintext.byteOffset, plaintext.byteOffset + plaintext.length);
  for (const listener of listeners.message) listener({ data });
};
secure.on('close', () => listeners.close.forEach((listener) => listener()));
const device = new RemoteDevice(new WebSocketConnection(socket));
// Level by level, reading only the members of the blocks on the path.
const find = async (path) => {
  let object = device.Root;
  for (const role of path.split('/')) {
    let next = null;
    for (const member of await object.GetMembers()) {
      const candidate = device.resolve_object(member);
      if ((await candidate.GetRole()) === role) next = candidate;
    }
    if (next === null) fail(`no object ${path}`);
    object = next;
  }
  return object;
};
const printValue = (bytes) => {
  if (bytes.length === 4) return `${bytes.readFloatBE(0)}`;
  if (bytes.length === 1) return `${bytes[0]}`;
  if (bytes.length === 2) return `${bytes.readUInt16BE(0)}`;
  return bytes.toString('hex');
};
const report = async (name, path, call) => {
  try {
    await call();
    console.log(`${name} ${path} ok`);
  } catch (e) {
    console.log(`${name} ${path} failed ${e.status ?? e.message}`);
  }
};
for (const check of checks) {
  const [kind, path, value] = check.split(':');
  if (kind === 'subscribe') {
    const object = await find(path);
    await object.OnPropertyChanged.subscribe((id, data) => {
      // The value, then the change type's byte.
      const bytes = Buffer.from(data).subarray(0, data.byteLength - 1);
      console.log(`event ${path} ${id.DefLevel}.${id.PropertyIndex} ${printValue(bytes)}`);
    });
    console.log(`subscribed ${path}`);
  } else if (kind === 'gain') {
    const object = await find(path);
    await report(kind, path, () => object.SetGain(Number(value)));
  } else if (kind === 'readgain') {
    const object = await find(path);
    const answer = await object.GetGain();
    console.log(`readgain ${path} ${answer.item ? answer.item(0) : answer}`);
  } else if (kind === 'setting') {
    const object = await find(path);
    await report(kind, path, () => object.SetSetting(value === '1'));
  } else if (kind === 'enabled') {
    const object = await find(path);
    console.log(`enabled ${path} ${await object.GetEnabled()}`);
  } else if (check === 'version') {
    console.log(`ocaVersion ${await device.DeviceManager.GetOcaVersion()}`);
  } else if (check === 'roles') {
    const roles = [];
    for (const member of await device.Root.GetMembers()) roles.push(await device.resolve_object(member).GetRole());
    console.log(`roles ${roles.join(',')}`);
  } else if (check === 'rolemap') {
    const started = performance.now();
    const roles = await device.get_role_map();
    console.log(`rolemap ${roles.size} ${Math.round(performance.now() - started)}`);
  } else if (check === 'wait') {
    console.log('waiting');
    await lines.next();
  } else {
    fail(`unknown check ${check}`);
  }
}
console.log('done');
device.close();
process.exit(0);
