//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// no_key Table

class table_no_key
{
  var rowid : Int = -1
  var x : String = ""
  var y : Int = 0
  var z : Bool = false

  init () {
    rowid = -1
    x = ""
    y = 0
    z = false
  }

  init (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, x, y, z From no_key Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    if s.isEmpty {
      self.x = ""
      self.y = 0
      self.z = false
    } else {
      self.x = s[1]
      self.y = s[2].asInteger()
      self.z = ["1", "true"].contains(s[3].lowercased())
    }
  }

  func setID (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, x, y, z From no_key Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    if s.isEmpty {
      self.x = ""
      self.y = 0
      self.z = false
    } else {
      self.x = s[1]
      self.y = s[2].asInteger()
      self.z = ["1", "true"].contains(s[3].lowercased())
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if rowid == -1 {
      rowid = nextTableID(tableName: "no_key", IDName: "rowid")
      let dbCommand = "insert into no_key(rowid, x, y, z) values (\(rowid), '\(x.replacingOccurrences(of: "'", with: "''"))', \(y), \(z));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update no_key set x = '\(x.replacingOccurrences(of: "'", with: "''"))', y = \(y), z = \(z) where rowid = \(rowid);"
      updateDatabase(dbCommand)
    }
  }
}