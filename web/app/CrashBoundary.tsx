// The root wrapper: render errors, uncaught errors and unhandled rejections end on the crash screen.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { recentActions, recordAction, type Action } from '../telemetry/actions';
import { errorOf, type ReportedError } from '../telemetry/reports';
import { asError, crashDetail, first80, isIgnoredWindowError, isNetworkRejection } from './crashClassify';
import { CrashScreen } from './CrashScreen';

interface State {
  /** `actions` is the log as it stood before the crash was added to it. */
  crash: { error: ReportedError; when: Date; actions: Action[] } | null;
  /** A render error between getDerivedStateFromError and componentDidCatch. */
  renderError: unknown;
}

export class CrashBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { crash: null, renderError: null };
  // Set synchronously so two errors in the same tick cannot both become "the" crash.
  private crashed = false;

  private capture(error: unknown, componentStack?: string) {
    if (this.crashed) return;
    this.crashed = true;
    const err = asError(error);
    const actions = recentActions();
    recordAction('crash', crashDetail(err));
    this.setState({ crash: { error: errorOf(err, componentStack), when: new Date(), actions } });
  }

  private onWindowError = (event: ErrorEvent) => {
    if (this.crashed || isIgnoredWindowError(event.message)) return;
    this.capture(event.error ?? new Error(event.message || 'Unknown error'));
  };

  private onRejection = (event: PromiseRejectionEvent) => {
    if (this.crashed) return;
    if (isNetworkRejection(event.reason)) {
      recordAction('network', first80((event.reason as TypeError).message));
      event.preventDefault();
      return;
    }
    this.capture(event.reason);
  };

  componentDidMount() {
    window.addEventListener('error', this.onWindowError);
    window.addEventListener('unhandledrejection', this.onRejection);
  }

  componentWillUnmount() {
    window.removeEventListener('error', this.onWindowError);
    window.removeEventListener('unhandledrejection', this.onRejection);
  }

  componentDidCatch(error: Error, info: ErrorInfo) {
    this.capture(error, info.componentStack ?? undefined);
  }

  static getDerivedStateFromError(error: unknown): Partial<State> {
    // The full record, with the component stack, is made in componentDidCatch.
    return { renderError: error };
  }

  render() {
    const { crash, renderError } = this.state;
    if (crash) return <CrashScreen error={crash.error} when={crash.when} actions={crash.actions} />;
    // Until componentDidCatch records the crash, the log holds only what came before it.
    if (renderError) return <CrashScreen error={errorOf(asError(renderError))} when={new Date()} actions={recentActions()} />;
    return this.props.children;
  }
}
