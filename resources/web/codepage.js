// Highlights a code page a part at a time: the parts in sight first, then the others, each turn of the page's event
// loop colouring for a few milliseconds only, so that the page scrolls, finds and copies while it gets its colours.
// The page shows its text before any of this starts. When every part is coloured, the code element gets the
// attribute data-highlighted.
(function () {
  'use strict';
  const code = document.querySelector('pre > code');
  if (!code || !window.Prism) {
    return;
  }
  const language = (/\blanguage-([\w-]+)/.exec(code.className) || [])[1];
  const parts = Array.from(code.children).filter((part) => part.classList.contains('code-part'));
  const waiting = parts.slice();
  const inSight = [];
  const coloured = new WeakSet();
  const sliceMilliseconds = 12;
  let grammar = null;
  let scheduled = false;
  let observer = null;
  // A message to the page itself comes back on the next turn of the event loop, without a timer's delay.
  const channel = new MessageChannel();

  function schedule() {
    if (!scheduled && grammar) {
      scheduled = true;
      channel.port2.postMessage(null);
    }
  }

  function nextPart() {
    for (const queue of [inSight, waiting]) {
      while (queue.length > 0) {
        const part = queue.shift();
        if (!coloured.has(part)) {
          return part;
        }
      }
    }
    return null;
  }

  function finish() {
    if (observer) {
      observer.disconnect();
    }
    code.setAttribute('data-highlighted', '');
  }

  function step() {
    scheduled = false;
    const start = performance.now();
    for (;;) {
      const part = nextPart();
      if (!part) {
        finish();
        return;
      }
      coloured.add(part);
      // The highlighter escapes what it puts in the markup; the text comes from the part itself.
      part.innerHTML = Prism.highlight(part.textContent, grammar, language);
      if (performance.now() - start >= sliceMilliseconds) {
        schedule();
        return;
      }
    }
  }
  channel.port1.onmessage = step;

  function begin() {
    grammar = Prism.languages[language] || null;
    if (!grammar) {
      // A grammar that cannot be had leaves the text as it is.
      return;
    }
    if ('IntersectionObserver' in window) {
      observer = new IntersectionObserver((entries) => {
        for (const entry of entries) {
          if (entry.isIntersecting && !coloured.has(entry.target)) {
            inSight.push(entry.target);
          }
        }
        schedule();
      }, { rootMargin: '100% 0px' });
      parts.forEach((part) => observer.observe(part));
    }
    schedule();
  }

  function load() {
    if (Prism.languages[language]) {
      begin();
    } else if (Prism.plugins && Prism.plugins.autoloader) {
      Prism.plugins.autoloader.loadLanguages([language], begin, begin);
    }
  }

  // After the page has loaded: the text is shown first.
  if (document.readyState === 'complete') {
    load();
  } else {
    window.addEventListener('load', load, { once: true });
  }
})();
