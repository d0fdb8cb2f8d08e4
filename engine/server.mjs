// The engine process: listens on the loopback interface at PORT with the token it was given.
import http from 'node:http';
import { build } from './app.mjs';

const port = Number(process.env.PORT);
const token = process.env.TYPESTEAD_API_TOKEN;
if (!Number.isInteger(port) || port <= 0 || port > 65535 || !token) {
  console.error('engine: PORT and TYPESTEAD_API_TOKEN must be set');
  process.exit(2);
}
http.createServer(build({ token })).listen(port, '127.0.0.1');
