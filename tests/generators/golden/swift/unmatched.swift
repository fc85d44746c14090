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
  var raw : String = ""
  var i : Int = 0
  var r : Double = 0.0
  var f : Double = 0.0
  var dec : Double = 0.0
  var vs : String = ""
  var untyped : String = ""
  var small : Int = 0
  var s : String = ""
  var x : Double = 0.0

  init () {
    rowid = -1
    raw = ""
    i = 0
    r = 0.0
    f = 0.0
    dec = 0.0
    vs = ""
    untyped = ""
    small = 0
    s = ""
    x = 0.0
  }

  init (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, raw, i, r, f, dec, vs, untyped, small, s, x From unmatched Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 11)
    let s = rows[0]
    if s.isEmpty {
      self.raw = ""
      self.i = 0
      self.r = 0.0
      self.f = 0.0
      self.dec = 0.0
      self.vs = ""
      self.untyped = ""
      self.small = 0
      self.s = ""
      self.x = 0.0
    } else {
      self.raw = s[1]
      self.i = s[2].asInteger()
      self.r = s[3].asDouble()
      self.f = s[4].asDouble()
      self.dec = s[5].asDouble()
      self.vs = s[6]
      self.untyped = s[7]
      self.small = s[8].asInteger()
      self.s = s[9]
      self.x = s[10].asDouble()
    }
  }

  func setID (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, raw, i, r, f, dec, vs, untyped, small, s, x From unmatched Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 11)
    let s = rows[0]
    if s.isEmpty {
      self.raw = ""
      self.i = 0
      self.r = 0.0
      self.f = 0.0
      self.dec = 0.0
      self.vs = ""
      self.untyped = ""
      self.small = 0
      self.s = ""
      self.x = 0.0
    } else {
      self.raw = s[1]
      self.i = s[2].asInteger()
      self.r = s[3].asDouble()
      self.f = s[4].asDouble()
      self.dec = s[5].asDouble()
      self.vs = s[6]
      self.untyped = s[7]
      self.small = s[8].asInteger()
      self.s = s[9]
      self.x = s[10].asDouble()
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if rowid == -1 {
      rowid = nextTableID(tableName: "unmatched", IDName: "rowid")
      let dbCommand = "insert into unmatched(rowid, raw, i, r, f, dec, vs, untyped, small, s, x) values (\(rowid), '\(raw.replacingOccurrences(of: "'", with: "''"))', \(i), \(r), \(f), \(dec), '\(vs.replacingOccurrences(of: "'", with: "''"))', '\(untyped.replacingOccurrences(of: "'", with: "''"))', \(small), '\(s.replacingOccurrences(of: "'", with: "''"))', \(x));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update unmatched set raw = '\(raw.replacingOccurrences(of: "'", with: "''"))', i = \(i), r = \(r), f = \(f), dec = \(dec), vs = '\(vs.replacingOccurrences(of: "'", with: "''"))', untyped = '\(untyped.replacingOccurrences(of: "'", with: "''"))', small = \(small), s = '\(s.replacingOccurrences(of: "'", with: "''"))', x = \(x) where rowid = \(rowid);"
      updateDatabase(dbCommand)
    }
  }
}