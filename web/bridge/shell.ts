// The shell's injected bridge object, and whether this page runs inside the shell at all.

export interface TypesteadShell {
  invoke(command: string, args?: object): Promise<unknown>;
  listen(event: string, cb: (payload: unknown) => void): () => void;
  deepLinks: { current(): Promise<string[]>; onOpen(cb: (urls: string[]) => void): () => void };
  updater: {
    /** A newer signed release, or null when this is the newest. */
    check(): Promise<unknown>;
    /** Downloads, verifies and installs the release the last check found; progress comes as events. */
    downloadAndInstall(onProgress?: (event: UpdateProgress) => void): Promise<void>;
  };
  restart(): Promise<void>;
}

/** The updater's download events: the size once (null when the server did not say), then each chunk. */
export type UpdateProgress = { kind: 'Started'; contentLength: number | null } | { kind: 'Progress'; chunkLength: number };

declare global {
  interface Window {
    typesteadShell?: TypesteadShell;
  }
}

function readShell(): TypesteadShell | undefined {
  return typeof window === 'undefined' ? undefined : window.typesteadShell;
}

/** Decided once, at load: the shell injects its object before any page script runs. */
export const IN_SHELL: boolean = readShell() !== undefined;

export function shellBridge(): TypesteadShell {
  const bridge = readShell();
  if (!bridge) throw new Error('This needs the Typestead app; it is not available in a browser.');
  return bridge;
}

/** Calls a native command; rejects with the command's own error text. */
export function invoke<T = unknown>(command: string, args?: object): Promise<T> {
  return shellBridge().invoke(command, args) as Promise<T>;
}
