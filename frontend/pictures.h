#pragma once

#include <QIcon>
#include <QPixmap>

#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// The pictures the front end draws for the picture names of image lists
// (ImageList::AddImage(key, picture)). Every picture is drawn here with
// QPainter: no image files.
//
// Names are matched without regard to case, blanks, "-" and "_": "folder",
// "Folder-Open" and "folder_open" all work. Known pictures and the names
// that stand for them:
//   folder (closed-folder)             a closed folder (a tree node)
//   folder-open (open-folder)          an open folder (the selected node)
//   document (template)                a document (a template)
//   document-check (default-template)  a document with a check mark (the default template)
//   new, modify (edit), delete (remove), correspond (correspondence),
//   exit (close, quit), save, refresh, help, print, preview,
//   first, previous (privous, prev), next, last   toolbar pictures
// Any other name draws a neutral tile with the name's first letter.
std::vector<std::string> KnownPictures();
bool IsKnownPicture(std::string_view name);

// The picture at `size` pixels square; a disabled picture is drawn in greys.
QPixmap DrawPicture(std::string_view name, int size, bool disabled = false);

// The picture as an icon of any size, with its grey disabled form; each size
// and form is drawn when first shown.
QIcon PictureIcon(std::string_view name);

}  // namespace frontend
