import type { Plugin } from 'vite';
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

// The faces the frame sets its first screen in. Named in the page's head, they are fetched while the
// script loads instead of once the first layout asks for them, so the first paint is already set
// in them and is not laid out a second time when they arrive.
const FIRST_SCREEN_FACES = [
  'inter-tight-latin-400-normal',
  'instrument-serif-latin-400-normal',
  'instrument-serif-latin-400-italic',
  'jetbrains-mono-latin-400-normal',
  'jetbrains-mono-latin-500-normal',
];

function preloadFirstScreenFaces(): Plugin {
  return {
    name: 'typestead-preload-first-screen-faces',
    apply: 'build',
    transformIndexHtml(_html, context) {
      const files = Object.keys(context.bundle ?? {});
      return FIRST_SCREEN_FACES.map((face) => {
        const file = files.find((name) => name.startsWith(`assets/${face}-`) && name.endsWith('.woff2'));
        if (!file) throw new Error(`the first screen's face ${face} is not in the build`);
        return {
          tag: 'link',
          attrs: { rel: 'preload', as: 'font', type: 'font/woff2', crossorigin: '', href: `/${file}` },
          injectTo: 'head' as const,
        };
      });
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), fixtureFonts(import.meta.dirname), preloadFirstScreenFaces()],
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
