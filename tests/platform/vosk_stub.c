/* Stands in for the speech library in tests: its C entry points, doing nothing. */
#include <stddef.h>

/* Making a model or a recognizer gives NULL whatever the arguments, so code under test sees the
   same result as when loading fails. */
void* vosk_model_new(const char* path) { (void)path; return NULL; }
void vosk_model_free(void* model) { (void)model; }
void* vosk_recognizer_new(void* model, float sample_rate) { (void)model; (void)sample_rate; return NULL; }
void vosk_recognizer_free(void* recognizer) { (void)recognizer; }
int vosk_recognizer_accept_waveform(void* recognizer, const char* data, int length) {
  (void)recognizer; (void)data; (void)length; return 0;
}
/* The three result functions return string literals: well-formed JSON with an empty text, which a
   caller can parse but must not free. */
const char* vosk_recognizer_result(void* recognizer) { (void)recognizer; return "{\"text\" : \"\"}"; }
const char* vosk_recognizer_partial_result(void* recognizer) { (void)recognizer; return "{\"partial\" : \"\"}"; }
const char* vosk_recognizer_final_result(void* recognizer) { (void)recognizer; return "{\"text\" : \"\"}"; }
