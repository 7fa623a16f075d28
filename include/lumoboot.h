/* liblumoboot: support library of the switch's command-line shell and of the
 * processes serving its commands. One header for the whole C API; it compiles
 * as C99 and as C++. */
#ifndef LUMOBOOT_H
#define LUMOBOOT_H

#include "lumoboot/common.h"
#include "lumoboot/tree.h"
#include "lumoboot/tree_check.h"
#include "lumoboot/strutil.h"
#include "lumoboot/field_print.h"
#include "lumoboot/values.h"
#include "lumoboot/format.h"
#include "lumoboot/pinfo.h"
#include "lumoboot/tree_dump.h"
#include "lumoboot/tree_tools.h"
#include "lumoboot/intf.h"
#include "lumoboot/uri.h"
#include "lumoboot/capture.h"
#include "lumoboot/diff.h"
#include "lumoboot/access.h"
#include "lumoboot/tree_archive.h"
#include "lumoboot/script.h"
#include "lumoboot/input.h"
#include "lumoboot/notify.h"
#include "lumoboot/debug.h"

#endif
