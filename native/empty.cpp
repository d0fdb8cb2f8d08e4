// Keeps the native library valid while a part has no sources of its own yet.
