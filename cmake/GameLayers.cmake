# The game's layers, lowest first (docs/architecture.md draws them). Each compiles against include
# roots holding links to exactly the headers it may include, so that a wrong-way include does not
# build; the Layers.* tests try one in every direction.
#
# A list below names files by stem: the stem's header and source, whichever exist. Every other
# file of the game folders is a piece of its folder's layer: the battle's (board/ combat/
# objectives/ level/ progression/), or the menus' and side boards' (menus/ match3/ puzzle3d/);
# fx/ is a layer of its own.
set(HEXFRAY_BATTLE_FOLDERS board combat objectives level progression)
set(HEXFRAY_SIDE_FOLDERS menus match3 puzzle3d)

# The rules and the data: plain values and functions over them, and the data files they read.
# They include the engine and each other, nothing else.
set(HEXFRAY_RULES
  board/TileCode board/BoardRules
  combat/AnimatorStates combat/DamageRules combat/TurnRules combat/HeroData
  objectives/ObjectiveRules
  level/LevelData level/LevelSet level/GameData level/DataFiles level/SceneList level/Rewards
  level/GameSpeed level/Vibration level/LessonRules level/LessonTexts level/JournalRows
  progression/SaveKeys progression/ShopRules progression/ShopTables progression/Coins
  match3/Data match3/Cell match3/TilePoint match3/Match3Rules
  puzzle3d/Geometry)

# The battle controller: GameManager.h and its concerns' GameManager*.cpp (found by name), the
# harness's hooks of those concerns, and the faces everyone else reaches it through. A face's
# header is the battle pieces' to include; its source reads the controller and is built with it.
set(HEXFRAY_CONTROLLER board/GameManager board/BoardScript level/LessonScript
  objectives/ObjectivesScript)
set(HEXFRAY_CONTROLLER_FACES board/BoardLink combat/FightLink level/BattleView
  objectives/ObjectivesView)

# The battle's pieces the menus and the side boards may use: the level holders, the record, the
# two fighters the swap board borrows, and the battle's read-only view.
set(HEXFRAY_SHARED_PIECES level/LevelDataHolder level/TouranmentManager level/LevelLibrary
  progression/Record combat/PcControl combat/NpcControl level/BattleView)

# hexfray_stem_files(<headers> <sources> <stem>...): the stems' files; a stem without either is a
# slip in the lists above, which would otherwise hold nothing back.
function(hexfray_stem_files out_headers out_sources)
  set(headers)
  set(sources)
  foreach(stem IN LISTS ARGN)
    set(found FALSE)
    foreach(ending h cpp)
      if(EXISTS "${PROJECT_SOURCE_DIR}/${stem}.${ending}")
        set(found TRUE)
        if(ending STREQUAL "h")
          list(APPEND headers "${stem}.h")
        else()
          list(APPEND sources "${stem}.cpp")
        endif()
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "game layers: ${stem} has neither a .h nor a .cpp")
    endif()
  endforeach()
  set(${out_headers} ${headers} PARENT_SCOPE)
  set(${out_sources} ${sources} PARENT_SCOPE)
endfunction()

# hexfray_folder_files(<out> <pattern> <folder>...): the folders' files matching the pattern, as
# paths from the repository's root.
function(hexfray_folder_files out pattern)
  set(files)
  foreach(folder IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
         "${PROJECT_SOURCE_DIR}/${folder}/${pattern}")
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# hexfray_game_layer(<target> SOURCES <file>... ROOTS <root>...): a layer's objects, compiled
# against its roots and the engine's; the whole game's library gathers them.
function(hexfray_game_layer target)
  cmake_parse_arguments(L "" "" "SOURCES;ROOTS" ${ARGN})
  list(TRANSFORM L_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
  add_library(${target} OBJECT ${L_SOURCES})
  foreach(root IN LISTS L_ROOTS)
    target_include_directories(${target} PUBLIC "${HEXFRAY_INCLUDE_ROOTS}/${root}")
  endforeach()
  target_link_libraries(${target} PUBLIC hexfray_engine)
  target_compile_definitions(${target} PRIVATE HEXFRAY_ASSET_DIR="${HEXFRAY_RUNTIME_ASSETS}"
                                               HEXFRAY_VERSION="${PROJECT_VERSION}")
endfunction()

hexfray_stem_files(rules_h rules_cpp ${HEXFRAY_RULES})
hexfray_stem_files(controller_h controller_cpp ${HEXFRAY_CONTROLLER})
hexfray_stem_files(faces_h faces_cpp ${HEXFRAY_CONTROLLER_FACES})
hexfray_stem_files(shared_h shared_cpp ${HEXFRAY_SHARED_PIECES})
hexfray_folder_files(concerns_cpp "GameManager*.cpp" ${HEXFRAY_BATTLE_FOLDERS})
list(APPEND controller_cpp ${concerns_cpp} ${faces_cpp})

hexfray_folder_files(battle_h "*.h" ${HEXFRAY_BATTLE_FOLDERS})
hexfray_folder_files(battle_cpp "*.cpp" ${HEXFRAY_BATTLE_FOLDERS})
list(REMOVE_ITEM battle_h ${rules_h} ${controller_h})
list(REMOVE_ITEM battle_cpp ${rules_cpp} ${controller_cpp})
hexfray_folder_files(side_h "*.h" ${HEXFRAY_SIDE_FOLDERS})
hexfray_folder_files(side_cpp "*.cpp" ${HEXFRAY_SIDE_FOLDERS})
list(REMOVE_ITEM side_h ${rules_h})
list(REMOVE_ITEM side_cpp ${rules_cpp})
hexfray_folder_files(fx_cpp "*.cpp" fx)

hexfray_layer_file_links(layer-rules ${rules_h})
hexfray_layer_links(layer-fx fx)
hexfray_layer_file_links(layer-battle ${battle_h})
hexfray_layer_file_links(layer-controller ${controller_h})
hexfray_layer_file_links(layer-sides ${side_h})
hexfray_layer_file_links(layer-shared ${shared_h})

hexfray_game_layer(hexfray_rules SOURCES ${rules_cpp} ROOTS layer-rules)
hexfray_game_layer(hexfray_fx SOURCES ${fx_cpp} ROOTS layer-fx)
hexfray_game_layer(hexfray_battle SOURCES ${battle_cpp}
  ROOTS layer-battle layer-fx layer-rules)
hexfray_game_layer(hexfray_controller SOURCES ${controller_cpp}
  ROOTS layer-controller layer-battle layer-fx layer-rules)
hexfray_game_layer(hexfray_menus_sideboards SOURCES ${side_cpp}
  ROOTS layer-sides layer-shared layer-fx layer-rules)

# The whole game for the application and the tests, which may include any of it.
set(HEXFRAY_GAME_FOLDERS ${HEXFRAY_BATTLE_FOLDERS} ${HEXFRAY_SIDE_FOLDERS} fx)
add_library(hexfray_game STATIC
  $<TARGET_OBJECTS:hexfray_rules> $<TARGET_OBJECTS:hexfray_fx> $<TARGET_OBJECTS:hexfray_battle>
  $<TARGET_OBJECTS:hexfray_controller> $<TARGET_OBJECTS:hexfray_menus_sideboards>)
hexfray_layer_root(hexfray_game game ${HEXFRAY_GAME_FOLDERS})
target_link_libraries(hexfray_game PUBLIC hexfray_engine)
target_compile_definitions(hexfray_game PUBLIC HEXFRAY_ASSET_DIR="${HEXFRAY_RUNTIME_ASSETS}"
                                                 HEXFRAY_VERSION="${PROJECT_VERSION}")
