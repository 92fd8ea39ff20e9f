// SPDX-License-Identifier: MIT
// The host's environment for the C library's getenv, which under Node sees
// only emscripten's defaults otherwise: flywheel-draw's title block takes its
// date from SOURCE_DATE_EPOCH when it is set, as the native program does.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
