/* The phone checks compile against the desktop's C library: this stands in for the NDK's
   header of the same name, which the outside libraries' headers include under __ANDROID__.
   The level comes from the check's own -D__ANDROID_API__. */
#pragma once
