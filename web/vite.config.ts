import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { fixtureFonts } from './fixtures/fixtureFonts.ts';

// The shell embeds the build output; the dev server runs on 5175 and forwards "/api" to a running
// engine named by TYPESTEAD_ENGINE_URL, adding the engine's token (TYPESTEAD_API_TOKEN) when given,
// since a page outside the shell never learns it.
const engineProxy = process.env.TYPESTEAD_ENGINE_URL
  ? {
      '/api': {
        target: process.env.TYPESTEAD_ENGINE_URL,
        // The engine answers only requests addressed to its own loopback host and port.
        changeOrigin: true,
        headers: process.env.TYPESTEAD_API_TOKEN ? { 'x-typestead-token': process.env.TYPESTEAD_API_TOKEN } : undefined,
      },
    }
  : undefined;

export default defineConfig({
  plugins: [react(), tailwindcss(), fixtureFonts(import.meta.dirname)],
  define: { __TYPESTEAD_BUILD_TIME__: JSON.stringify(new Date().toISOString()) },
  build: { outDir: 'dist', emptyOutDir: true, sourcemap: false },
  server: {
    port: 5175,
    strictPort: true,
    proxy: engineProxy,
  },
  preview: {
    port: 5175,
    strictPort: true,
    proxy: engineProxy,
  },
  test: {
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**'],
    environment: 'node',
    // pdf.js's browser build needs canvas classes Node lacks; its legacy build carries them.
    alias: [{ find: /^pdfjs-dist$/, replacement: 'pdfjs-dist/legacy/build/pdf.mjs' }],
    passWithNoTests: true,
    // Geometry property sweeps and font judges are heavy; a busy two-core machine must not turn
    // them into failures. Speed is measured in bench/, never here.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
