// One step the user took, as kept in the local log and sent as a usage event.

export interface Action {
  ts: number;
  kind: string;
  detail?: string;
  route: string;
}
