//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// only_booleans Table

class table_only_booleans
{
  var rowid : Int = -1
  var p : Bool = false
  var q : Bool = false

  init () {
    rowid = -1
    p = false
    q = false
  }

  init (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, p, q From only_booleans Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.p = false
      self.q = false
    } else {
      self.p = ["1", "true"].contains(s[1].lowercased())
      self.q = ["1", "true"].contains(s[2].lowercased())
    }
  }

  func setID (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, p, q From only_booleans Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.p = false
      self.q = false
    } else {
      self.p = ["1", "true"].contains(s[1].lowercased())
      self.q = ["1", "true"].contains(s[2].lowercased())
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if rowid == -1 {
      rowid = nextTableID(tableName: "only_booleans", IDName: "rowid")
      let dbCommand = "insert into only_booleans(rowid, p, q) values (\(rowid), \(p), \(q));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update only_booleans set p = \(p), q = \(q) where rowid = \(rowid);"
      updateDatabase(dbCommand)
    }
  }
}