#!/usr/bin/env bash
echo "bench: not available yet" >&2
exit 1
