// The shell kills the engine on its way out. When the shell itself dies outright (SIGKILL, a
// crash) nothing runs on its side, so the engine notices that its parent is gone and leaves too:
// an engine left behind would keep the port and the token alive for nobody.
export function exitWhenOrphaned({ parent = process.ppid, intervalMs = 1000, onOrphaned = () => process.exit(0) } = {}) {
  // Started by init or a container's first process: there is no parent to outlive.
  if (parent <= 1) return () => {};
  const timer = setInterval(() => {
    if (process.ppid !== parent) {
      clearInterval(timer);
      onOrphaned();
    }
  }, intervalMs);
  timer.unref();
  return () => clearInterval(timer);
}
