#!/usr/bin/env bash
echo "build: not available yet" >&2
exit 1
