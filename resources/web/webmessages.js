// Web messages between a page and the program: window.chrome.webview with addEventListener('message', ...),
// removeEventListener and postMessage, the functions the editor page is written against. They travel over the web
// channel's object "webview". A message the page posts before the channel is up waits for it; the program posts
// only after the page has said it is listening, so nothing is lost in either direction. The program hears when the
// page's listeners have handled each of its messages.
(function () {
  'use strict';
  const listeners = [];
  const outbox = [];
  let host = null;

  const webview = {
    addEventListener(type, listener) {
      if (type === 'message' && typeof listener === 'function' && !listeners.includes(listener)) {
        listeners.push(listener);
      }
    },
    removeEventListener(type, listener) {
      const index = listeners.indexOf(listener);
      if (type === 'message' && index >= 0) {
        listeners.splice(index, 1);
      }
    },
    postMessage(message) {
      const text = String(message);
      if (host) {
        host.receive(text);
      } else {
        outbox.push(text);
      }
    },
  };

  function deliver(data) {
    const event = new MessageEvent('message', { data: data });
    for (const listener of listeners.slice()) {
      try {
        listener.call(webview, event);
      } catch (error) {
        console.error(error);
      }
    }
    host.delivered();
  }

  window.chrome = window.chrome || {};
  window.chrome.webview = webview;

  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.webview;
    host.message.connect(deliver);
    while (outbox.length > 0) {
      host.receive(outbox.shift());
    }
    host.listening();
  });
})();
