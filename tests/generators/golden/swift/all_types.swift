//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// all_types Table

class table_all_types
{
  var id : Int = -1
  private var rowFound : Bool = false
  var s : String = ""
  private var loaded_s : String = ""
  var v : String = ""
  private var loaded_v : String = ""
  var c : String = ""
  private var loaded_c : String = ""
  var i : Int = 0
  private var loaded_i : Int = 0
  var l : Int = 0
  private var loaded_l : Int = 0
  var n : Double = 0.0
  private var loaded_n : Double = 0.0
  var d : Double = 0.0
  private var loaded_d : Double = 0.0
  var cur : Double = 0.0
  private var loaded_cur : Double = 0.0
  var da : Date = Date()
  private var loaded_da : Date = Date()
  var dt : Date = Date()
  private var loaded_dt : Date = Date()
  var ts : Date = Date()
  private var loaded_ts : Date = Date()
  var b : Bool = false
  private var loaded_b : Bool = false

  init () {
    id = -1
    s = ""
    loaded_s = s
    v = ""
    loaded_v = v
    c = ""
    loaded_c = c
    i = 0
    loaded_i = i
    l = 0
    loaded_l = l
    n = 0.0
    loaded_n = n
    d = 0.0
    loaded_d = d
    cur = 0.0
    loaded_cur = cur
    da = Date()
    loaded_da = da
    dt = Date()
    loaded_dt = dt
    ts = Date()
    loaded_ts = ts
    b = false
    loaded_b = b
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, s, v, c, i, l, CASE typeof(n) WHEN 'real' THEN printf('%!.17g', n) ELSE n END, CASE typeof(d) WHEN 'real' THEN printf('%!.17g', d) ELSE d END, CASE typeof(cur) WHEN 'real' THEN printf('%!.17g', cur) ELSE cur END, da, dt, ts, b From all_types Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 13)
    let s_ = rows[0]
    self.rowFound = !s_.isEmpty
    if s_.isEmpty {
      self.s = ""
      self.v = ""
      self.c = ""
      self.i = 0
      self.l = 0
      self.n = 0.0
      self.d = 0.0
      self.cur = 0.0
      self.da = Date()
      self.dt = Date()
      self.ts = Date()
      self.b = false
    } else {
      self.s = s_[1]
      self.v = s_[2]
      self.c = s_[3]
      self.i = s_[4].asInteger()
      self.l = s_[5].asInteger()
      self.n = s_[6].asDouble()
      self.d = s_[7].asDouble()
      self.cur = s_[8].asDouble()
      self.da = s_[9].asSQLDate()
      self.dt = s_[10].asSQLDate()
      self.ts = s_[11].asSQLDate()
      self.b = ["1", "true"].contains(s_[12].lowercased())
    }
    self.loaded_s = self.s
    self.loaded_v = self.v
    self.loaded_c = self.c
    self.loaded_i = self.i
    self.loaded_l = self.l
    self.loaded_n = self.n
    self.loaded_d = self.d
    self.loaded_cur = self.cur
    self.loaded_da = self.da
    self.loaded_dt = self.dt
    self.loaded_ts = self.ts
    self.loaded_b = self.b
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, s, v, c, i, l, CASE typeof(n) WHEN 'real' THEN printf('%!.17g', n) ELSE n END, CASE typeof(d) WHEN 'real' THEN printf('%!.17g', d) ELSE d END, CASE typeof(cur) WHEN 'real' THEN printf('%!.17g', cur) ELSE cur END, da, dt, ts, b From all_types Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 13)
    let s_ = rows[0]
    self.rowFound = !s_.isEmpty
    if s_.isEmpty {
      self.s = ""
      self.v = ""
      self.c = ""
      self.i = 0
      self.l = 0
      self.n = 0.0
      self.d = 0.0
      self.cur = 0.0
      self.da = Date()
      self.dt = Date()
      self.ts = Date()
      self.b = false
    } else {
      self.s = s_[1]
      self.v = s_[2]
      self.c = s_[3]
      self.i = s_[4].asInteger()
      self.l = s_[5].asInteger()
      self.n = s_[6].asDouble()
      self.d = s_[7].asDouble()
      self.cur = s_[8].asDouble()
      self.da = s_[9].asSQLDate()
      self.dt = s_[10].asSQLDate()
      self.ts = s_[11].asSQLDate()
      self.b = ["1", "true"].contains(s_[12].lowercased())
    }
    self.loaded_s = self.s
    self.loaded_v = self.v
    self.loaded_c = self.c
    self.loaded_i = self.i
    self.loaded_l = self.l
    self.loaded_n = self.n
    self.loaded_d = self.d
    self.loaded_cur = self.cur
    self.loaded_da = self.da
    self.loaded_dt = self.dt
    self.loaded_ts = self.ts
    self.loaded_b = self.b
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      id = nextTableID(tableName: "all_types", IDName: "id")
      var names = ["id"]
      var values = ["\(id)"]
      if s != loaded_s {
        names.append("s")
        values.append("'\(s.replacingOccurrences(of: "'", with: "''"))'")
      }
      if v != loaded_v {
        names.append("v")
        values.append("'\(v.replacingOccurrences(of: "'", with: "''"))'")
      }
      if c != loaded_c {
        names.append("c")
        values.append("'\(c.replacingOccurrences(of: "'", with: "''"))'")
      }
      if i != loaded_i {
        names.append("i")
        values.append("\(i)")
      }
      if l != loaded_l {
        names.append("l")
        values.append("\(l)")
      }
      if n != loaded_n {
        names.append("n")
        values.append("\(n)")
      }
      if d != loaded_d {
        names.append("d")
        values.append("\(d)")
      }
      if cur != loaded_cur {
        names.append("cur")
        values.append("\(cur)")
      }
      if da != loaded_da {
        names.append("da")
        values.append("'\(formatter.string(from: da))'")
      }
      if dt != loaded_dt {
        names.append("dt")
        values.append("'\(formatter.string(from: dt))'")
      }
      if ts != loaded_ts {
        names.append("ts")
        values.append("'\(formatter.string(from: ts))'")
      }
      if b != loaded_b {
        names.append("b")
        values.append("\(b)")
      }
      let dbCommand = "insert into all_types(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if s != loaded_s {
        sets.append("s = '\(s.replacingOccurrences(of: "'", with: "''"))'")
      }
      if v != loaded_v {
        sets.append("v = '\(v.replacingOccurrences(of: "'", with: "''"))'")
      }
      if c != loaded_c {
        sets.append("c = '\(c.replacingOccurrences(of: "'", with: "''"))'")
      }
      if i != loaded_i {
        sets.append("i = \(i)")
      }
      if l != loaded_l {
        sets.append("l = \(l)")
      }
      if n != loaded_n {
        sets.append("n = \(n)")
      }
      if d != loaded_d {
        sets.append("d = \(d)")
      }
      if cur != loaded_cur {
        sets.append("cur = \(cur)")
      }
      if da != loaded_da {
        sets.append("da = '\(formatter.string(from: da))'")
      }
      if dt != loaded_dt {
        sets.append("dt = '\(formatter.string(from: dt))'")
      }
      if ts != loaded_ts {
        sets.append("ts = '\(formatter.string(from: ts))'")
      }
      if b != loaded_b {
        sets.append("b = \(b)")
      }
      if !sets.isEmpty {
        let dbCommand = "update all_types set \(sets.joined(separator: ", ")) where id = \(id);"
        updateDatabase(dbCommand)
      }
    }
    loaded_s = s
    loaded_v = v
    loaded_c = c
    loaded_i = i
    loaded_l = l
    loaded_n = n
    loaded_d = d
    loaded_cur = cur
    loaded_da = da
    loaded_dt = dt
    loaded_ts = ts
    loaded_b = b
  }
}