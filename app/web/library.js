// The page's JavaScript helpers that the SDL library calls but does not bring in itself.
mergeInto(LibraryManager.library, {
  dt_page_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  dt_page_helpers: function () {},
});
