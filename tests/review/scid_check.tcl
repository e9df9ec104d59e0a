# Reads a PGN file into a fresh Scid database (the chess database's own
# reader) and prints what it holds: the games read and the reader's
# warnings, then for each game its plies, the moves with an [%eval]
# comment, the annotated plies with their marks, and the variations.
#   tkscid scid_check.tcl PGN_FILE DATABASE
set pgn [lindex $argv 0]
set db [sc_base create [lindex $argv 1]]
set result [sc_base import $db $pgn]
puts "games [lindex $result 0]"
puts "warnings [string trim [lindex $result 1]]"
for {set g 1} {$g <= [sc_base numGames $db]} {incr g} {
  sc_game load $g
  set plies 0
  set marks {}
  set evals 0
  # A variation in place of a move hangs on the position before it.
  set variations [sc_var count]
  while {![sc_pos isAt end]} {
    sc_move forward
    incr plies
    set nags [string trim [sc_pos getNags]]
    if {$nags ne "0" && $nags ne ""} { lappend marks "$plies:$nags" }
    if {[string match {*\[%eval *} [sc_pos getComment]]} { incr evals }
    if {![sc_pos isAt end]} { incr variations [sc_var count] }
  }
  puts "game $g plies $plies evals $evals marks $marks variations $variations"
}
sc_base close $db
