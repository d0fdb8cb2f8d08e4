#!/usr/bin/env bash
echo "install: not available yet" >&2
exit 1
