#!/usr/bin/env bash
echo "fuzz: not available yet" >&2
exit 1
