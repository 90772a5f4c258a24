# Run by `cmake --install` (see CMakeLists.txt): writes the man pages from vellumar.ja.1.in
# and vellumar.en.1.in with the version and the installed program's folder, then installs
# the Japanese page as MANDIR/man1/vellumar.1 (the program's own language whatever the
# locale) and the English one as MANDIR/en/man1/vellumar.1 (`man -L en vellumar`).
if(IS_ABSOLUTE "${VELLUMAR_BINDIR_BELOW_PREFIX}")
  set(VELLUMAR_BINDIR "${VELLUMAR_BINDIR_BELOW_PREFIX}")
else()
  set(VELLUMAR_BINDIR "${CMAKE_INSTALL_PREFIX}/${VELLUMAR_BINDIR_BELOW_PREFIX}")
endif()
if(IS_ABSOLUTE "${VELLUMAR_MANDIR_BELOW_PREFIX}")
  set(mandir "${VELLUMAR_MANDIR_BELOW_PREFIX}")
else()
  set(mandir "${CMAKE_INSTALL_PREFIX}/${VELLUMAR_MANDIR_BELOW_PREFIX}")
endif()

foreach(lang IN ITEMS ja en)
  file(READ "${VELLUMAR_MAN_SOURCE_DIR}/vellumar.${lang}.1.in" page)
  string(CONFIGURE "${page}" page @ONLY)
  if(lang STREQUAL "ja")
    # Japanese has no blanks to break lines at, and groff breaks only at blanks: a break
    # point (\:) goes after every 、 and 。, and a sentence ending a line runs on into
    # the next text line without the blank a line end would add (\c).
    string(REGEX REPLACE "。\n([^.\n])" "。\\\\c\n\\1" page "${page}")
    string(REPLACE "。" "。\\:" page "${page}")
    string(REPLACE "、" "、\\:" page "${page}")
  endif()
  file(WRITE "${VELLUMAR_MAN_WORK_DIR}/${lang}/vellumar.1" "${page}")
endforeach()
file(INSTALL DESTINATION "${mandir}/man1" TYPE FILE FILES "${VELLUMAR_MAN_WORK_DIR}/ja/vellumar.1")
file(INSTALL DESTINATION "${mandir}/en/man1" TYPE FILE FILES "${VELLUMAR_MAN_WORK_DIR}/en/vellumar.1")
