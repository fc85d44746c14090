//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// unmatched Table

class table_unmatched
{
  var rowid : Int = -1
  private var rowFound : Bool = false
  var raw : String = ""
  private var loaded_raw : String = ""
  var i : Int = 0
  private var loaded_i : Int = 0
  var r : Double = 0.0
  private var loaded_r : Double = 0.0
  var f : Double = 0.0
  private var loaded_f : Double = 0.0
  var dec : Double = 0.0
  private var loaded_dec : Double = 0.0
  var vs : String = ""
  private var loaded_vs : String = ""
  var untyped : String = ""
  private var loaded_untyped : String = ""
  var small : Int = 0
  private var loaded_small : Int = 0
  var s : String = ""
  private var loaded_s : String = ""
  var x : String = ""
  private var loaded_x : String = ""

  init () {
    rowid = -1
    raw = ""
    loaded_raw = raw
    i = 0
    loaded_i = i
    r = 0.0
    loaded_r = r
    f = 0.0
    loaded_f = f
    dec = 0.0
    loaded_dec = dec
    vs = ""
    loaded_vs = vs
    untyped = ""
    loaded_untyped = untyped
    small = 0
    loaded_small = small
    s = ""
    loaded_s = s
    x = ""
    loaded_x = x
  }

  init (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, hex(raw), i, CASE typeof(r) WHEN 'real' THEN printf('%!.17g', r) ELSE r END, CASE typeof(f) WHEN 'real' THEN printf('%!.17g', f) ELSE f END, CASE typeof(dec) WHEN 'real' THEN printf('%!.17g', dec) ELSE dec END, vs, untyped, small, s, x From unmatched Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 11)
    let s_ = rows[0]
    self.rowFound = !s_.isEmpty
    if s_.isEmpty {
      self.raw = ""
      self.i = 0
      self.r = 0.0
      self.f = 0.0
      self.dec = 0.0
      self.vs = ""
      self.untyped = ""
      self.small = 0
      self.s = ""
      self.x = ""
    } else {
      self.raw = s_[1]
      self.i = s_[2].asInteger()
      self.r = s_[3].asDouble()
      self.f = s_[4].asDouble()
      self.dec = s_[5].asDouble()
      self.vs = s_[6]
      self.untyped = s_[7]
      self.small = s_[8].asInteger()
      self.s = s_[9]
      self.x = s_[10]
    }
    self.loaded_raw = self.raw
    self.loaded_i = self.i
    self.loaded_r = self.r
    self.loaded_f = self.f
    self.loaded_dec = self.dec
    self.loaded_vs = self.vs
    self.loaded_untyped = self.untyped
    self.loaded_small = self.small
    self.loaded_s = self.s
    self.loaded_x = self.x
  }

  func setID (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, hex(raw), i, CASE typeof(r) WHEN 'real' THEN printf('%!.17g', r) ELSE r END, CASE typeof(f) WHEN 'real' THEN printf('%!.17g', f) ELSE f END, CASE typeof(dec) WHEN 'real' THEN printf('%!.17g', dec) ELSE dec END, vs, untyped, small, s, x From unmatched Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 11)
    let s_ = rows[0]
    self.rowFound = !s_.isEmpty
    if s_.isEmpty {
      self.raw = ""
      self.i = 0
      self.r = 0.0
      self.f = 0.0
      self.dec = 0.0
      self.vs = ""
      self.untyped = ""
      self.small = 0
      self.s = ""
      self.x = ""
    } else {
      self.raw = s_[1]
      self.i = s_[2].asInteger()
      self.r = s_[3].asDouble()
      self.f = s_[4].asDouble()
      self.dec = s_[5].asDouble()
      self.vs = s_[6]
      self.untyped = s_[7]
      self.small = s_[8].asInteger()
      self.s = s_[9]
      self.x = s_[10]
    }
    self.loaded_raw = self.raw
    self.loaded_i = self.i
    self.loaded_r = self.r
    self.loaded_f = self.f
    self.loaded_dec = self.dec
    self.loaded_vs = self.vs
    self.loaded_untyped = self.untyped
    self.loaded_small = self.small
    self.loaded_s = self.s
    self.loaded_x = self.x
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      rowid = nextTableID(tableName: "unmatched", IDName: "rowid")
      var names = ["rowid"]
      var values = ["\(rowid)"]
      if raw != loaded_raw {
        names.append("raw")
        values.append("X'\(raw)'")
      }
      if i != loaded_i {
        names.append("i")
        values.append("\(i)")
      }
      if r != loaded_r {
        names.append("r")
        values.append("\(r)")
      }
      if f != loaded_f {
        names.append("f")
        values.append("\(f)")
      }
      if dec != loaded_dec {
        names.append("dec")
        values.append("\(dec)")
      }
      if vs != loaded_vs {
        names.append("vs")
        values.append("'\(vs.replacingOccurrences(of: "'", with: "''"))'")
      }
      if untyped != loaded_untyped {
        names.append("untyped")
        values.append("'\(untyped.replacingOccurrences(of: "'", with: "''"))'")
      }
      if small != loaded_small {
        names.append("small")
        values.append("\(small)")
      }
      if s != loaded_s {
        names.append("s")
        values.append("'\(s.replacingOccurrences(of: "'", with: "''"))'")
      }
      if x != loaded_x {
        names.append("x")
        values.append("'\(x.replacingOccurrences(of: "'", with: "''"))'")
      }
      let dbCommand = "insert into unmatched(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if raw != loaded_raw {
        sets.append("raw = X'\(raw)'")
      }
      if i != loaded_i {
        sets.append("i = \(i)")
      }
      if r != loaded_r {
        sets.append("r = \(r)")
      }
      if f != loaded_f {
        sets.append("f = \(f)")
      }
      if dec != loaded_dec {
        sets.append("dec = \(dec)")
      }
      if vs != loaded_vs {
        sets.append("vs = '\(vs.replacingOccurrences(of: "'", with: "''"))'")
      }
      if untyped != loaded_untyped {
        sets.append("untyped = '\(untyped.replacingOccurrences(of: "'", with: "''"))'")
      }
      if small != loaded_small {
        sets.append("small = \(small)")
      }
      if s != loaded_s {
        sets.append("s = '\(s.replacingOccurrences(of: "'", with: "''"))'")
      }
      if x != loaded_x {
        sets.append("x = '\(x.replacingOccurrences(of: "'", with: "''"))'")
      }
      if !sets.isEmpty {
        let dbCommand = "update unmatched set \(sets.joined(separator: ", ")) where rowid = \(rowid);"
        updateDatabase(dbCommand)
      }
    }
    loaded_raw = raw
    loaded_i = i
    loaded_r = r
    loaded_f = f
    loaded_dec = dec
    loaded_vs = vs
    loaded_untyped = untyped
    loaded_small = small
    loaded_s = s
    loaded_x = x
  }
}