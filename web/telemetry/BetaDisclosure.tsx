// The footer's "BETA" button and the panel that says what is tracked, with the opt-out.
import { useState } from 'react';
import { isOptedOut, setOptedOut } from './optOut';

export function BetaDisclosure() {
  const [open, setOpen] = useState(false);
  const [optedOut, setOut] = useState(isOptedOut);
  return (
    <span className="beta">
      <button type="button" className="beta-badge" title="beta · what we track" onClick={() => setOpen((o) => !o)}>
        BETA
      </button>
      {open && (
        <div className="beta-panel" role="dialog" aria-label="beta tracking disclosure">
          <p className="label">beta · usage events</p>
          <p>
            Typestead records anonymous events during beta: which features get opened, when an export runs, when a
            recipe saves. No brief text, no font paths, no images. A cookie session id is the only identifier.
          </p>
          <button
            type="button"
            className="btn"
            onClick={() => {
              setOptedOut(!optedOut);
              setOut(isOptedOut());
            }}
          >
            {optedOut ? 'opt back in' : 'opt out for this device'}
          </button>
        </div>
      )}
    </span>
  );
}
