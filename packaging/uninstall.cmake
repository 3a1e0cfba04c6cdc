# Removes exactly the files an install put in place, as its manifest lists them, under the
# same DESTDIR as the install; folders are left, as others may share them.
# Usage: [DESTDIR=ROOT] cmake -DMANIFEST=FILE -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No install manifest at ${MANIFEST}: nothing was installed from this build folder.")
endif()
file(STRINGS "${MANIFEST}" installed_files)
foreach(listed ${installed_files})
  set(installed "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${installed}" OR EXISTS "${installed}")
    message(STATUS "Removing ${installed}")
    file(REMOVE "${installed}")
    if(IS_SYMLINK "${installed}" OR EXISTS "${installed}")
      message(FATAL_ERROR "Could not remove ${installed}")
    endif()
  else()
    message(STATUS "Already gone: ${installed}")
  endif()
endforeach()
