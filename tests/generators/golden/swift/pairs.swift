//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// pairs Table

class table_pairs
{
  var a : Int = -1
  var b : String = ""
  var c : Double = 0.0

  init () {
    a = -1
    b = ""
    c = 0.0
  }

  init (id : Int) {
    self.a = id
    let dbCommand = "Select a, b, c From pairs Where a = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.b = ""
      self.c = 0.0
    } else {
      self.b = s[1]
      self.c = s[2].asDouble()
    }
  }

  func setID (id : Int) {
    self.a = id
    let dbCommand = "Select a, b, c From pairs Where a = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.b = ""
      self.c = 0.0
    } else {
      self.b = s[1]
      self.c = s[2].asDouble()
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if a == -1 {
      a = nextTableID(tableName: "pairs", IDName: "a")
      let dbCommand = "insert into pairs(a, b, c) values (\(a), '\(b.replacingOccurrences(of: "'", with: "''"))', \(c));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update pairs set b = '\(b.replacingOccurrences(of: "'", with: "''"))', c = \(c) where a = \(a);"
      updateDatabase(dbCommand)
    }
  }
}