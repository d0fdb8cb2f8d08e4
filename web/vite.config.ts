import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// The shell embeds the build output; the dev server runs on 5175 and forwards "/api" to a running
// engine named by TYPESTEAD_ENGINE_URL.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  build: { outDir: 'dist', emptyOutDir: true, sourcemap: false },
  server: {
    port: 5175,
    strictPort: true,
    proxy: process.env.TYPESTEAD_ENGINE_URL ? { '/api': process.env.TYPESTEAD_ENGINE_URL } : undefined,
  },
  test: {
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**'],
    environment: 'node',
    passWithNoTests: true,
  },
});
