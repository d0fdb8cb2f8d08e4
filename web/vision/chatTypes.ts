// What the chat keeps: sessions of user and agent messages.
import type { FailureCode } from '../ai/failures';
import type { Intent, Pick } from '../ai/suggest';

export interface UserMessage {
  id: string;
  role: 'user';
  text: string;
  intent: Intent;
  displayText?: string;
  headline?: string;
  color?: string;
  imageDataUrl?: string;
  imageOmitted?: boolean;
  timestamp: number;
}

/** One model's answer: the whole agent message in single mode, or one pane when comparing. */
export interface Answer {
  text: string;
  streaming?: boolean;
  picks?: Pick[];
  modelRequested?: string;
  servedModel?: string | null;
  local?: boolean;
  finish?: string | null;
  warning?: 'truncated' | 'no_picks' | null;
  error?: string;
  errorCode?: FailureCode;
  interrupted?: boolean;
  answeredAt?: number;
  imageUnseen?: boolean;
  /** Epoch ms before which a retry waits, when the provider named a time. */
  retryAt?: number;
}

export interface Pane extends Answer {
  model: string;
}

export interface NameMatchBlock {
  text: string;
  picks: { id: string; family: string; style: string; reason: string }[];
  at: number;
}

export interface AgentMessage extends Answer {
  id: string;
  role: 'agent';
  source: 'agent';
  timestamp: number;
  nameMatch?: NameMatchBlock;
  compare?: { a: Pane; b: Pane };
}

export type ChatMessage = UserMessage | AgentMessage;

export interface Session {
  id: string;
  name: string;
  autoBlurb: string;
  createdAt: number;
  lastUpdatedAt: number;
  messages: ChatMessage[];
}
