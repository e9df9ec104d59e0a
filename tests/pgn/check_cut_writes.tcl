# The record's file when a write stops part-way, read by Scid, a chess
# database (its own PGN reader, into its in-memory base):
#   tkscid check_cut_writes.tcl LOG EARLIER FINAL WORK
# replays the calls in LOG (tests/record_log.cpp) on the file EARLIER with
# each write stopped after every one of its bytes, and reads each such file:
# no warning, the earlier games as FINAL has them, and the current game at
# its last move written or at the new one, with its result. Scid takes
# whatever follows a game's result (here a comment the update has not yet
# cut off) for the start of another game, which then has no moves: such
# games are counted and left aside.
lassign $argv logFile earlierFile finalFile work

proc slurp {path} {
  set f [open $path rb]
  set data [read $f]
  close $f
  return $data
}

set base [sc_info clipbase]
set scratch [file join $work cut.pgn]

# The games of a text: for each, its plies, its result and the position
# after each ply; and the reader's warnings.
proc readGames {text} {
  global base scratch
  set f [open $scratch wb]
  puts -nonewline $f $text
  close $f
  sc_clipbase clear
  set result [sc_base import $base $scratch]
  set games {}
  for {set g 1} {$g <= [sc_base numGames $base]} {incr g} {
    sc_base switch $base
    sc_game load $g
    set fens [list [sc_pos fen]]
    while {![sc_pos isAt end]} {
      sc_move forward
      lappend fens [sc_pos fen]
    }
    lappend games [list [expr {[llength $fens] - 1}] [sc_game info result] $fens]
  }
  return [list [string trim [lindex $result 1]] $games]
}

lassign [readGames [slurp $finalFile]] warnings final
if {$warnings ne "" || [llength $final] < 16} {
  puts "FAIL the session's record reads with warnings '$warnings', [llength $final] games"
  exit 1
}

set cuts 0
set bad 0
set extra 0
set firstBad ""
set previousGames 0
set previousPlies 0

proc judge {text call bytes} {
  global final cuts bad extra firstBad previousGames previousPlies
  incr cuts
  lassign [readGames $text] warnings games
  set why ""
  if {$warnings ne ""} { set why "warnings: $warnings" }
  # Games with no moves, after the last: a comment after a result.
  set n [llength $games]
  while {$n > 0 && [lindex $games [expr {$n - 1}] 0] == 0} { incr n -1 }
  if {$n < [llength $games]} { incr extra }
  set plies 0
  if {$why eq "" && ($n == 0 || $n > [llength $final])} { set why "$n games" }
  for {set g 0} {$why eq "" && $g + 1 < $n} {incr g} {
    lassign [lindex $games $g] p r fens
    lassign [lindex $final $g] wp wr wfens
    if {$p != $wp || $r ne $wr || [lindex $fens end] ne [lindex $wfens end]} { set why "game [expr {$g + 1}] is not as it was" }
  }
  if {$why eq ""} {
    lassign [lindex $games [expr {$n - 1}]] plies r fens
    lassign [lindex $final [expr {$n - 1}]] wp wr wfens
    if {$plies == 0 || $plies > $wp || [lindex $fens end] ne [lindex $wfens $plies]} {
      set why "the current game has moves the session did not play"
    } elseif {$r ne [expr {$plies == $wp ? $wr : "*"}]} {
      set why "the current game's result is $r"
    } elseif {$call >= 0 && ($n < $previousGames || ($n == $previousGames && $plies < $previousPlies))} {
      set why "the record went back"
    } elseif {$call >= 0 && (($n == $previousGames && $plies > $previousPlies + 1) || $n > $previousGames + 1 ||
                             ($n == $previousGames + 1 && $plies != 1))} {
      set why "the record skipped a move"
    }
  }
  if {$why ne ""} {
    incr bad
    if {$firstBad eq ""} { set firstBad "call $call stopped after $bytes bytes: $why\n...[string range $text end-300 end]" }
    return
  }
  set previousGames $n
  set previousPlies $plies
}

# The calls: "write AT SIZE\n" and SIZE bytes and "\n", "cut LENGTH\n", or "sync\n".
set log [slurp $logFile]
set file [slurp $earlierFile]
judge $file -1 0
set at 0
set call 0
while {$at < [string length $log]} {
  set end [string first "\n" $log $at]
  set words [split [string range $log $at [expr {$end - 1}]] " "]
  set at [expr {$end + 1}]
  switch -- [lindex $words 0] {
    sync { continue }
    cut {
      set file [string range $file 0 [expr {[lindex $words 1] - 1}]]
      judge $file $call 0
    }
    write {
      set offset [lindex $words 1]
      set size [lindex $words 2]
      set data [string range $log $at [expr {$at + $size - 1}]]
      set at [expr {$at + $size + 1}]
      for {set k 1} {$k <= $size} {incr k} {
        set state [string range $file 0 [expr {$offset - 1}]][string range $data 0 [expr {$k - 1}]][string range $file [expr {$offset + $k}] end]
        judge $state $call $k
      }
      set file [string range $file 0 [expr {$offset - 1}]]$data[string range $file [expr {$offset + $size}] end]
    }
  }
  incr call
}
puts "[llength $final] games, $call writes and cuts, $cuts files at the cuts, $bad that do not load as they should;\
 $extra with an empty game after the last"
if {$bad > 0} {
  puts "FAIL $firstBad"
  exit 1
}
if {$previousGames != [llength $final]} {
  puts "FAIL the replay did not reach the last game"
  exit 1
}
puts "every cut loads"
exit 0
