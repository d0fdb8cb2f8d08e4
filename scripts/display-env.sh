# Sourced by the scripts that open the window. Without a GPU (Xvfb, a plain virtual machine)
# GTK's and WebKit's GL paths run in software and are several times slower to first paint than
# cairo drawing, so they are switched to cairo there. A value the user set is left alone.
if ! ls /dev/dri/renderD* >/dev/null 2>&1; then
  export GSK_RENDERER="${GSK_RENDERER:-cairo}"
  export WEBKIT_DISABLE_COMPOSITING_MODE="${WEBKIT_DISABLE_COMPOSITING_MODE:-1}"
fi
