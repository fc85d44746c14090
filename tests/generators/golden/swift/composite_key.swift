//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// composite_key Table

class table_composite_key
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
    let dbCommand = "Select a, b, c From composite_key Where a = \(id);"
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
    let dbCommand = "Select a, b, c From composite_key Where a = \(id);"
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
      a = nextTableID(tableName: "composite_key", IDName: "a")
      let dbCommand = "insert into composite_key(a, b, c) values (\(a), '\(b.replacingOccurrences(of: "'", with: "''"))', \(c));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update composite_key set b = '\(b.replacingOccurrences(of: "'", with: "''"))', c = \(c) where a = \(a);"
      updateDatabase(dbCommand)
    }
  }
}