//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// items Table

class table_items
{
  var id : Int = -1
  var name : String = ""
  var qty : Int = 0
  var price : Double = 0.0
  var done : Bool = false

  init () {
    id = -1
    name = ""
    qty = 0
    price = 0.0
    done = false
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, name, qty, price, done From items Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 5)
    let s = rows[0]
    if s.isEmpty {
      self.name = ""
      self.qty = 0
      self.price = 0.0
      self.done = false
    } else {
      self.name = s[1]
      self.qty = s[2].asInteger()
      self.price = s[3].asDouble()
      self.done = ["1", "true"].contains(s[4].lowercased())
    }
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, name, qty, price, done From items Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 5)
    let s = rows[0]
    if s.isEmpty {
      self.name = ""
      self.qty = 0
      self.price = 0.0
      self.done = false
    } else {
      self.name = s[1]
      self.qty = s[2].asInteger()
      self.price = s[3].asDouble()
      self.done = ["1", "true"].contains(s[4].lowercased())
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "items", IDName: "id")
      let dbCommand = "insert into items(id, name, qty, price, done) values (\(id), '\(name.replacingOccurrences(of: "'", with: "''"))', \(qty), \(price), \(done));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update items set name = '\(name.replacingOccurrences(of: "'", with: "''"))', qty = \(qty), price = \(price), done = \(done) where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}