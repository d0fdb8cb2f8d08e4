// Turns of the event loop for moving large bodies. The socket of a request of megabytes can hand
// the loop two megabytes in one go (libuv reads up to 32 times per readiness), and an answer of
// megabytes can be written whole before the loop looks at anything else; either way a quick
// request waits for the lot. So each large body, read or written, moves one piece per turn: a
// piece waits for its turn, and only one waiting piece goes ahead per turn of the loop, whatever
// the number of bodies in flight. Between two turns the loop reads every other socket.
const waiting = [];
let scheduled = false;

function release() {
  scheduled = false;
  const next = waiting.shift();
  if (waiting.length) schedule();
  next?.();
}

function schedule() {
  if (scheduled) return;
  scheduled = true;
  setImmediate(release);
}

// Resolves on a later turn of the loop, after the pieces that asked before.
export function nextTurn() {
  return new Promise((resolve) => {
    waiting.push(resolve);
    schedule();
  });
}
