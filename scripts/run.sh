#!/usr/bin/env bash
echo "run: not available yet" >&2
exit 1
