# pantrio_add_layer(<target> [DEPS lib ...] [SUBDIRS dir ...] [FILES f ...] [EXCEPT f ...])
#
# One folder is one layer: a static library of the folder's .cpp and .h files (and those of the
# SUBDIRS named), reached by includes from the project root, linking DEPS publicly. A folder that
# holds headers only gives an interface library of the same name. A folder whose widget-free
# part is a library of its own names that part's files in FILES for it, and in EXCEPT for the
# folder's library of the rest.
function(pantrio_add_layer name)
    cmake_parse_arguments(L "" "" "DEPS;SUBDIRS;FILES;EXCEPT" ${ARGN})
    if(L_FILES)
        list(TRANSFORM L_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
    else()
        set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        foreach(sub IN LISTS L_SUBDIRS)
            list(APPEND globs
                ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
        endforeach()
        file(GLOB sources CONFIGURE_DEPENDS ${globs})
        foreach(file IN LISTS L_EXCEPT)
            list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        endforeach()
    endif()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(compiled)
        add_library(${name} STATIC ${sources})
        set(scope PUBLIC)
    else()
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} ${scope} ${L_DEPS})
endfunction()
