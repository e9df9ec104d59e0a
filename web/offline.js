// The page as an app that works offline: the service worker beside the page
// (service-worker.js, written by tools/web.sh) keeps this build's files, so
// that after one visit the page loads and plays without a network. It is
// registered once the page has loaded, so as not to hold up the program.
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register(new URL('service-worker.js', window.location.href), { updateViaCache: 'none' })
      .catch(() => {});  // a browser that refuses (a private window, say) plays on without it
  });
}
