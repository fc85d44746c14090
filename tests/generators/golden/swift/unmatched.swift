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
  var r : String = ""
  var f : String = ""
  var dec : String = ""
  var vs : String = ""
  var untyped : String = ""
  var small : String = ""
  var s : String = ""
  var x : String = ""

  init () {
    rowid = -1
    raw = ""
    i = 0
    r = ""
    f = ""
    dec = ""
    vs = ""
    untyped = ""
    small = ""
    s = ""
    x = ""
  }

  init (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, raw, i, r, f, dec, vs, untyped, small, s, x From unmatched Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 11)
    let s = rows[0]
    if s.isEmpty {
      self.raw = ""
      self.i = 0
      self.r = ""
      self.f = ""
      self.dec = ""
      self.vs = ""
      self.untyped = ""
      self.small = ""
      self.s = ""
      self.x = ""
    } else {
      self.raw = s[1]
      self.i = s[2].asInteger()
      self.r = s[3]
      self.f = s[4]
      self.dec = s[5]
      self.vs = s[6]
      self.untyped = s[7]
      self.small = s[8]
      self.s = s[9]
      self.x = s[10]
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
      self.r = ""
      self.f = ""
      self.dec = ""
      self.vs = ""
      self.untyped = ""
      self.small = ""
      self.s = ""
      self.x = ""
    } else {
      self.raw = s[1]
      self.i = s[2].asInteger()
      self.r = s[3]
      self.f = s[4]
      self.dec = s[5]
      self.vs = s[6]
      self.untyped = s[7]
      self.small = s[8]
      self.s = s[9]
      self.x = s[10]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if rowid == -1 {
      rowid = nextTableID(tableName: "unmatched", IDName: "rowid")
      let dbCommand = "insert into unmatched(rowid, raw, i, r, f, dec, vs, untyped, small, s, x) values (\(rowid), '\(raw.replacingOccurrences(of: "'", with: "''"))', \(i), '\(r.replacingOccurrences(of: "'", with: "''"))', '\(f.replacingOccurrences(of: "'", with: "''"))', '\(dec.replacingOccurrences(of: "'", with: "''"))', '\(vs.replacingOccurrences(of: "'", with: "''"))', '\(untyped.replacingOccurrences(of: "'", with: "''"))', '\(small.replacingOccurrences(of: "'", with: "''"))', '\(s.replacingOccurrences(of: "'", with: "''"))', '\(x.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update unmatched set raw = '\(raw.replacingOccurrences(of: "'", with: "''"))', i = \(i), r = '\(r.replacingOccurrences(of: "'", with: "''"))', f = '\(f.replacingOccurrences(of: "'", with: "''"))', dec = '\(dec.replacingOccurrences(of: "'", with: "''"))', vs = '\(vs.replacingOccurrences(of: "'", with: "''"))', untyped = '\(untyped.replacingOccurrences(of: "'", with: "''"))', small = '\(small.replacingOccurrences(of: "'", with: "''"))', s = '\(s.replacingOccurrences(of: "'", with: "''"))', x = '\(x.replacingOccurrences(of: "'", with: "''"))' where rowid = \(rowid);"
      updateDatabase(dbCommand)
    }
  }
}