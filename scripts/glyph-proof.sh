#!/usr/bin/env bash
echo "glyph-proof: not available yet" >&2
exit 1
