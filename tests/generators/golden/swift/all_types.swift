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
  var s : String = ""
  var v : String = ""
  var c : String = ""
  var i : Int = 0
  var l : Int = 0
  var n : Double = 0.0
  var d : Double = 0.0
  var cur : Double = 0.0
  var da : Date = Date()
  var dt : Date = Date()
  var ts : Date = Date()
  var b : Bool = false

  init () {
    id = -1
    s = ""
    v = ""
    c = ""
    i = 0
    l = 0
    n = 0.0
    d = 0.0
    cur = 0.0
    da = Date()
    dt = Date()
    ts = Date()
    b = false
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, s, v, c, i, l, n, d, cur, da, dt, ts, b From all_types Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 13)
    let s = rows[0]
    if s.isEmpty {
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
      self.s = s[1]
      self.v = s[2]
      self.c = s[3]
      self.i = s[4].asInteger()
      self.l = s[5].asInteger()
      self.n = s[6].asDouble()
      self.d = s[7].asDouble()
      self.cur = s[8].asDouble()
      self.da = s[9].asSQLDate()
      self.dt = s[10].asSQLDate()
      self.ts = s[11].asSQLDate()
      self.b = ["1", "true"].contains(s[12].lowercased())
    }
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, s, v, c, i, l, n, d, cur, da, dt, ts, b From all_types Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 13)
    let s = rows[0]
    if s.isEmpty {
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
      self.s = s[1]
      self.v = s[2]
      self.c = s[3]
      self.i = s[4].asInteger()
      self.l = s[5].asInteger()
      self.n = s[6].asDouble()
      self.d = s[7].asDouble()
      self.cur = s[8].asDouble()
      self.da = s[9].asSQLDate()
      self.dt = s[10].asSQLDate()
      self.ts = s[11].asSQLDate()
      self.b = ["1", "true"].contains(s[12].lowercased())
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "all_types", IDName: "id")
      let dbCommand = "insert into all_types(id, s, v, c, i, l, n, d, cur, da, dt, ts, b) values (\(id), '\(s.replacingOccurrences(of: "'", with: "''"))', '\(v.replacingOccurrences(of: "'", with: "''"))', '\(c.replacingOccurrences(of: "'", with: "''"))', \(i), \(l), \(n), \(d), \(cur), '\(formatter.string(from: da))', '\(formatter.string(from: dt))', '\(formatter.string(from: ts))', \(b));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update all_types set s = '\(s.replacingOccurrences(of: "'", with: "''"))', v = '\(v.replacingOccurrences(of: "'", with: "''"))', c = '\(c.replacingOccurrences(of: "'", with: "''"))', i = \(i), l = \(l), n = \(n), d = \(d), cur = \(cur), da = '\(formatter.string(from: da))', dt = '\(formatter.string(from: dt))', ts = '\(formatter.string(from: ts))', b = \(b) where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}