# The layout the code keeps, checked on the source tree and on what the build records
# (cmake/PantrioLayout.cmake):
#
# - the floors: a file of a pantrio/ folder includes no header of a higher floor (FLOORS, from
#   the ground up, as the top-level CMakeLists.txt orders the folders; a file's floor is the
#   longest of them its path starts with, so transactions/core is a floor below stock and
#   transactions);
# - the widget-free targets (WIDGET_FREE) link no widget library (Qt Widgets, Print Support,
#   Charts, platform_ui, platform_print), and none of their files includes a header of those
#   (nor of platform/ui or platform/print); the inventory core includes no screen of its floor,
#   the figures none of the reports' screens.
#
# cmake -DSOURCE_DIR=<tree> -DLAYOUT_DIR=<build>/layout -DFLOORS=shell,data,...
#       -DWIDGET_FREE=a,b -P CheckLayout.cmake

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" floors "${FLOORS}")
string(REPLACE "," ";" WIDGET_FREE "${WIDGET_FREE}")
set(widget_libraries Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::OpenGLWidgets platform_ui
    platform_print)
set(problems "")

# The includes of a file: "name" for "#include "name"", "<name>" for "#include <name>".
function(includes_of file out)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(names "")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            list(APPEND names "${CMAKE_MATCH_1}")
        elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            list(APPEND names "<${CMAKE_MATCH_1}>")
        endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# The floor (its index in `floors`) of a path under pantrio/; -1 when it is on none.
function(floor_of path out)
    set(found -1)
    set(longest 0)
    set(index 0)
    foreach(floor IN LISTS floors)
        string(LENGTH "pantrio/${floor}/" length)
        string(SUBSTRING "${path}" 0 ${length} head)
        if(head STREQUAL "pantrio/${floor}/" AND length GREATER longest)
            set(found ${index})
            set(longest ${length})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# ---- the floors
if(NOT floors)
    list(APPEND problems "no floors given")
endif()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/pantrio/*.h ${SOURCE_DIR}/pantrio/*.cpp)
foreach(file IN LISTS files)
    floor_of(${file} own)
    if(own LESS 0)
        list(APPEND problems "${file}: not on a floor")
        continue()
    endif()
    includes_of(${SOURCE_DIR}/${file} names)
    foreach(name IN LISTS names)
        if(name MATCHES "^pantrio/")
            floor_of(${name} other)
            list(GET floors ${own} here)
            if(other LESS 0)
                list(APPEND problems "${file}: includes ${name}, on no floor")
            elseif(other GREATER own)
                list(GET floors ${other} there)
                list(APPEND problems "${file} (${here}): includes ${name}, a higher floor (${there})")
            endif()
        endif()
    endforeach()
    if(file MATCHES "^pantrio/transactions/core/")
        foreach(name IN LISTS names)
            if(name MATCHES "^pantrio/transactions/" AND NOT name MATCHES "^pantrio/transactions/core/")
                list(APPEND problems "${file}: the core includes the screen header ${name}")
            endif()
        endforeach()
    endif()
    if(file MATCHES "^pantrio/reports/figures/")
        foreach(name IN LISTS names)
            if(name MATCHES "^pantrio/reports/" AND NOT name MATCHES "^pantrio/reports/figures/")
                list(APPEND problems "${file}: the figures include the screen header ${name}")
            endif()
        endforeach()
    endif()
endforeach()

# ---- the widget-free targets
file(STRINGS ${LAYOUT_DIR}/widget-headers.txt widget_headers)
if(NOT widget_headers)
    list(APPEND problems "no header names of Qt's widget modules were recorded")
endif()
foreach(target IN LISTS WIDGET_FREE)
    if(NOT EXISTS ${LAYOUT_DIR}/${target}.links)
        list(APPEND problems "${target}: the build recorded no link closure (reconfigure)")
        continue()
    endif()
    file(STRINGS ${LAYOUT_DIR}/${target}.links closure)
    foreach(library IN LISTS closure)
        if(library IN_LIST widget_libraries)
            list(APPEND problems "${target} links ${library}")
        endif()
    endforeach()
    file(STRINGS ${LAYOUT_DIR}/${target}.sources sources)
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        includes_of(${source} names)
        foreach(name IN LISTS names)
            if(name MATCHES "^platform/(ui|print)/")
                list(APPEND problems "${shown} (in ${target}): includes ${name}")
            elseif(name MATCHES "^<(QtWidgets|QtPrintSupport|QtCharts|QtOpenGLWidgets)/")
                list(APPEND problems "${shown} (in ${target}): includes ${name}")
            elseif(name MATCHES "^<(.+)>$" AND CMAKE_MATCH_1 IN_LIST widget_headers)
                list(APPEND problems "${shown} (in ${target}): includes the widget header ${name}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(REMOVE_DUPLICATES problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The layout is broken:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "Layout kept: ${count} files on their floors; ${WIDGET_FREE} link and include no widgets")
