// The drawn-weights worker: makes and reads instances of a variable typeface for the weight dial.
import { weightHandler, type WeightRequest } from './weightWork';

const handle = weightHandler();
self.onmessage = async (event: MessageEvent<WeightRequest>) => {
  (self as unknown as Worker).postMessage(await handle(event.data));
};
