// The shell's injected bridge object, and whether this page runs inside the shell at all.

export interface TypesteadShell {
  invoke(command: string, args?: object): Promise<unknown>;
  listen(event: string, cb: (payload: unknown) => void): () => void;
  deepLinks: { current(): Promise<string[]>; onOpen(cb: (urls: string[]) => void): () => void };
  updater: {
    check(): Promise<unknown>;
    downloadAndInstall(onProgress?: (p: { downloaded: number; total: number | null }) => void): Promise<void>;
  };
  restart(): Promise<void>;
}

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
